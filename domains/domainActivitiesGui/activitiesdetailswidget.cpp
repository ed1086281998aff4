/*
 * Shows the details of the selected schedule object as an HTML page and, for a schedule root, the
 * controls to export it or synchronise it with an external program. A selection clears the pane;
 * an update then picks a template, wraps the object for the page's scripts and loads the stored
 * export configuration. One configuration in memory sits between the controls and the file on
 * disk: edits change it and are written at once, and loading puts it back into the controls. Long
 * runs report progress to the pane, which handles events meanwhile, so a running flag holds off
 * interfering reactions.
 */
#include "activitiesdetailswidget.h"

#include "connectwidget.h"

#include <domainActivities/activityexportmpp.h>
#include <domainActivities/activityexportpp.h>
#include <domainActivities/activityproject.h>
#include <domainActivities/activitysyncmpp.h>
#include <domainActivities/activitysyncpp.h>
#include <domainActivities/schedulefile.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <modelGui/panelfold.h>
#include <modelGui/webviewwrapperwidget.h>

#include <model/globalproject.h>
#include <model/projectservices.h>

#include <basicGui/promptservice.h>

#include <basic/errorcode.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/wholefile.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextStream>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QXmlStreamWriter>

#include <initializer_list>
#include <utility>

namespace domainActivitiesGui {

namespace {

using domainActivities::ExportConfiguration;

// The object name is more than a label: style sheets such as QFrame#frameHeader select their
// widget by it, so renaming one means changing the style text too. A null parent is allowed for
// widgets that a container adopts later.
template <class Widget> Widget* makeWidget(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A default QSize is invalid, so a button made without a size keeps the one its layout gives it;
// an empty icon path leaves the button without an icon.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& icon, QSize size = {})
{
    auto* button = makeWidget<QToolButton>(parent, name);
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    if (size.isValid())
        button->setFixedSize(size);
    return button;
}

// Places the widgets side by side in the row, one column each from the first.
void addGridRow(QGridLayout* grid, int row, std::initializer_list<QWidget*> widgets)
{
    int column = 0;
    for (QWidget* widget : widgets)
        grid->addWidget(widget, row, column++);
}

// Set on the tab frame, the rules reach the buttons inside it. The selectors weigh the same, so
// the later rule wins where two match: hovering over a checked tab changes its background, while
// the green line below it stays.
const char* const tabStyle = "QToolButton\n{\nbackground: #f3f3f3;\nborder: none;\n}\n"
                             "QToolButton:checked, QToolButton:pressed\n{\nbackground: white;\n"
                             "border-bottom: 3px solid #a1c057;\n}\n"
                             "QToolButton:disabled\n{\nbackground: #efefef;\n}\n"
                             "QToolButton:hover\n{\nbackground: #e5f2cc;\n}";

} // namespace

// Creates the whole widget tree and must run before anything else touches the members. The outer
// grid has four rows: header, tabs, the splitter with pages and log, and the progress bar.
void ActivitiesDetailsWidgetForm::setupUi(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("ActivitiesDetailsWidget"));
    widget->resize(801, 801);
    auto* outer = new QGridLayout(widget);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    frameHeader = makeWidget<QFrame>(widget, "frameHeader");
    frameHeader->setFixedHeight(36);
    frameHeader->setStyleSheet(
        QStringLiteral("QFrame#frameHeader\n{\nbackground: #e5f2cc;\nborder: none;\n}"));
    auto* headerLayout = new QHBoxLayout(frameHeader);
    headerLayout->setContentsMargins(2, 0, 2, 0);
    frameUpdateDetails = makeWidget<QFrame>(frameHeader, "frameUpdateDetails");
    frameUpdateDetails->setFixedWidth(75);
    auto* updateLayout = new QHBoxLayout(frameUpdateDetails);
    updateLayout->setContentsMargins(0, 0, 0, 0);
    toolButtonUpdateDetails = toolButton(frameUpdateDetails, "toolButtonUpdateDetails",
        QStringLiteral(":/arrows/Resources/arrows/refresh_16x16.png"), QSize(24, 24));
    updateLayout->addWidget(toolButtonUpdateDetails);
    toolButtonImmediateUpdateDetails = toolButton(
        frameUpdateDetails, "toolButtonImmediateUpdateDetails", QString(), QSize(24, 24));
    // One icon carries both pictures, and Qt picks the open or closed lock by the checked state;
    // no code has to swap them when the button is clicked.
    QIcon lockIcon;
    lockIcon.addFile(QStringLiteral(":/misc/Resources/misc/lock_open_16x16.png"), QSize(),
        QIcon::Normal, QIcon::Off);
    lockIcon.addFile(
        QStringLiteral(":/misc/Resources/misc/lock_16x16.png"), QSize(), QIcon::Normal, QIcon::On);
    toolButtonImmediateUpdateDetails->setIcon(lockIcon);
    toolButtonImmediateUpdateDetails->setCheckable(true);
    toolButtonImmediateUpdateDetails->setStyleSheet(
        QStringLiteral("QToolButton:checked\n{\nborder-bottom: 1px solid #a1c057;\n}"));
    updateLayout->addWidget(toolButtonImmediateUpdateDetails);
    lineToolBar_12 = makeWidget<QFrame>(frameUpdateDetails, "lineToolBar_12");
    lineToolBar_12->setFrameShape(QFrame::VLine);
    lineToolBar_12->setStyleSheet(QStringLiteral(
        "QFrame\n{\nborder: none;\nborder-left: 1px dotted #aaaaaa;\nbackground: none;\n}"));
    updateLayout->addWidget(lineToolBar_12);
    headerLayout->addWidget(frameUpdateDetails);
    labelHeader = makeWidget<QLabel>(frameHeader, "labelHeader");
    // The stretch gives the label the spare width and so keeps the log button at the right edge.
    headerLayout->addWidget(labelHeader, 1);
    toolButtonShowHideLog = toolButton(frameHeader, "toolButtonShowHideLog", QString());
    toolButtonShowHideLog->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolButtonShowHideLog->setArrowType(Qt::DownArrow);
    headerLayout->addWidget(toolButtonShowHideLog);
    outer->addWidget(frameHeader, 0, 0);

    frameTabs = makeWidget<QFrame>(widget, "frameTabs");
    frameTabs->setFixedHeight(36);
    frameTabs->setStyleSheet(QLatin1String(tabStyle));
    auto* tabsLayout = new QHBoxLayout(frameTabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(2);
    toolButtonDetails = toolButton(frameTabs, "toolButtonDetails", QString());
    toolButtonModelExport = toolButton(frameTabs, "toolButtonModelExport", QString());
    // The group is exclusive, so checking one tab unchecks the other; the rest of the class relies
    // on this and checks just the tab it wants. The group does not switch pages: whoever checks a
    // tab in code also has to set the current page of the stack.
    auto* tabs = new QButtonGroup(frameTabs);
    for (QToolButton* tab : {toolButtonDetails, toolButtonModelExport}) {
        tab->setCheckable(true);
        tab->setMinimumSize(125, 34);
        tabs->addButton(tab);
        tabsLayout->addWidget(tab);
    }
    tabs->setExclusive(true);
    toolButtonDetails->setChecked(true);
    tabsLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addWidget(frameTabs, 1, 0);

    splitter = new QSplitter(Qt::Vertical, widget);
    splitter->setObjectName(QStringLiteral("splitter"));
    stackedWidget = makeWidget<QStackedWidget>(splitter, "stackedWidget");
    // Both pages are made without a parent, as the stacked widget takes ownership of them in
    // addWidget. If one were left out of the stack, it would be a window of its own that nothing
    // deletes.
    pageDetails = makeWidget<QWidget>(nullptr, "pageDetails");
    auto* detailsLayout = new QVBoxLayout(pageDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    frameWebView = makeWidget<QFrame>(pageDetails, "frameWebView");
    auto* webLayout = new QVBoxLayout(frameWebView);
    webLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(frameWebView);
    stackedWidget->addWidget(pageDetails);

    pageModelExport = makeWidget<QWidget>(nullptr, "pageModelExport");
    auto* exportPageLayout = new QVBoxLayout(pageModelExport);
    exportPageLayout->setContentsMargins(0, 0, 0, 0);
    frameExport = makeWidget<QFrame>(pageModelExport, "frameExport");
    frameExport->setStyleSheet(QStringLiteral("QFrame#frameExport\n{\nbackground: white;\n}"));
    auto* exportLayout = new QVBoxLayout(frameExport);
    auto* actions = new QHBoxLayout();
    toolButtonExport = toolButton(frameExport, "toolButtonExport",
        QStringLiteral(":/opensave/Resources/opensave/inbox_out_16x16.png"));
    toolButtonSync = toolButton(frameExport, "toolButtonSync",
        QStringLiteral(":/create/Resources/create/arrow_circle2_16x16.png"));
    for (QToolButton* button : {toolButtonExport, toolButtonSync}) {
        button->setFixedHeight(30);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        actions->addWidget(button);
    }
    actions->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelExportType = makeWidget<QLabel>(frameExport, "labelExportType");
    actions->addWidget(labelExportType);
    comboBoxExportType = makeWidget<QComboBox>(frameExport, "comboBoxExportType");
    comboBoxExportType->setMinimumSize(180, 24);
    actions->addWidget(comboBoxExportType);
    exportLayout->addLayout(actions);
    auto* line = makeWidget<QFrame>(frameExport, "line");
    line->setFrameShape(QFrame::HLine);
    exportLayout->addWidget(line);

    frameExportFormat = makeWidget<QFrame>(frameExport, "frameExportFormat");
    auto* grid = new QGridLayout(frameExportFormat);
    label_4 = makeWidget<QLabel>(frameExportFormat, "label_4");
    lineEditExportPath = makeWidget<QLineEdit>(frameExportFormat, "lineEditExportPath");
    toolButtonOpenExportDialog
        = toolButton(frameExportFormat, "toolButtonOpenExportDialog", QString());
    toolButtonOpenSchedule = toolButton(frameExportFormat, "toolButtonOpenSchedule",
        QStringLiteral(":/opensave/Resources/opensave/folder_out_32x32.png"));
    addGridRow(
        grid, 0, {label_4, lineEditExportPath, toolButtonOpenExportDialog, toolButtonOpenSchedule});
    label = makeWidget<QLabel>(frameExportFormat, "label");
    lineEditAttrMappingPath = makeWidget<QLineEdit>(frameExportFormat, "lineEditAttrMappingPath");
    toolButtonOpenAttrfileDialog
        = toolButton(frameExportFormat, "toolButtonOpenAttrfileDialog", QString());
    toolButtonShowAttrMapping = toolButton(frameExportFormat, "toolButtonShowAttrMapping",
        QStringLiteral(":/search/Resources/search/magnifying_glass_16x16.png"));
    addGridRow(grid, 1,
        {label, lineEditAttrMappingPath, toolButtonOpenAttrfileDialog, toolButtonShowAttrMapping});
    label_2 = makeWidget<QLabel>(frameExportFormat, "label_2");
    comboBoxSyncMode = makeWidget<QComboBox>(frameExportFormat, "comboBoxSyncMode");
    // The two entries get their text in retranslateUi. Their positions carry the meaning: index 0
    // is read as deleting tasks, index 1 as marking them, so their order must not change.
    comboBoxSyncMode->addItem(QString());
    comboBoxSyncMode->addItem(QString());
    grid->addWidget(label_2, 2, 0);
    // Spans three columns to line up with the two rows above, which fill four columns with label,
    // edit and two buttons.
    grid->addWidget(comboBoxSyncMode, 2, 1, 1, 3);
    exportLayout->addWidget(frameExportFormat);
    textBrowserExport = makeWidget<QTextBrowser>(frameExport, "textBrowserExport");
    exportLayout->addWidget(textBrowserExport, 1);
    exportPageLayout->addWidget(frameExport);
    stackedWidget->addWidget(pageModelExport);
    splitter->addWidget(stackedWidget);

    frameLog = makeWidget<QFrame>(splitter, "frameLog");
    auto* logLayout = new QVBoxLayout(frameLog);
    logLayout->setContentsMargins(0, 0, 0, 0);
    textEditLog = makeWidget<QTextEdit>(frameLog, "textEditLog");
    textEditLog->setReadOnly(true);
    textEditLog->setTabStopDistance(80);
    textEditLog->setDocumentTitle(QStringLiteral("Title"));
    logLayout->addWidget(textEditLog);
    // The log comes after the pages in the splitter and therefore lies below them.
    splitter->addWidget(frameLog);
    outer->addWidget(splitter, 2, 0);

    frameProgress = makeWidget<QFrame>(widget, "frameProgress");
    auto* progressLayout = new QHBoxLayout(frameProgress);
    progressLayout->setContentsMargins(2, 2, 2, 2);
    progressBar = makeWidget<QProgressBar>(frameProgress, "progressBar");
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(true);
    progressBar->setMaximumHeight(16);
    progressLayout->addWidget(progressBar);
    outer->addWidget(frameProgress, 3, 0);

    // Has to come after the last widget is made, as it uses the labels, buttons and the two empty
    // combo box entries without checking them.
    retranslateUi(widget);
    stackedWidget->setCurrentIndex(0);

    // Each pair of neighbours in the array is chained, so the tab key follows the order written
    // here; a new control is put in by adding it at its place.
    QWidget* order[] = {toolButtonUpdateDetails, toolButtonImmediateUpdateDetails,
        toolButtonShowHideLog, toolButtonDetails, toolButtonModelExport, toolButtonExport,
        toolButtonSync, comboBoxExportType, lineEditExportPath, toolButtonOpenExportDialog,
        toolButtonOpenSchedule, lineEditAttrMappingPath, toolButtonOpenAttrfileDialog,
        toolButtonShowAttrMapping, textEditLog};
    for (size_t i = 1; i < sizeof order / sizeof *order; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Sets the visible text and can run again after a change of language. It also puts the header
// label back to its placeholder, so the name of a shown task would have to be set again after it.
void ActivitiesDetailsWidgetForm::retranslateUi(QWidget* widget)
{
    // The context is spelled out because translations are looked up by context and source text
    // together; another context name would leave the text untranslated.
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("ActivitiesDetailsWidget", text);
    };
    widget->setWindowTitle(tr("Form"));
    toolButtonUpdateDetails->setToolTip(tr("Update Details"));
    toolButtonImmediateUpdateDetails->setToolTip(tr("Update Details immediately"));
    labelHeader->setText(tr("..."));
    toolButtonShowHideLog->setText(tr("Log"));
    toolButtonShowHideLog->setToolTip(
        tr("Switch visibility of log window (export and synchronization)"));
    toolButtonDetails->setText(tr("Details"));
    toolButtonModelExport->setText(QStringLiteral("Export/Sync"));
    toolButtonExport->setText(tr("Export"));
    toolButtonExport->setToolTip(tr("Export Time Schedule to MS Project / Asta Powerproject"));
    toolButtonSync->setText(tr("Synchronize"));
    toolButtonSync->setToolTip(tr("Synchronize Time Schedule from MS Project / Asta Powerproject"));
    labelExportType->setText(tr("Export Type:"));
    comboBoxExportType->setToolTip(tr("Available Export Types"));
    label_4->setText(tr("Export Name:"));
    toolButtonOpenExportDialog->setText(tr("..."));
    toolButtonOpenExportDialog->setToolTip(tr("Choose Export File"));
    toolButtonOpenSchedule->setToolTip(tr("Open time schedule with external application"));
    label->setText(tr("Property Mapping File:"));
    toolButtonOpenAttrfileDialog->setText(tr("..."));
    toolButtonOpenAttrfileDialog->setToolTip(tr("Choose Property Mapping File"));
    toolButtonShowAttrMapping->setToolTip(tr("Show contents of attribute mapping file"));
    label_2->setText(tr("Export/Sync Mode:"));
    comboBoxSyncMode->setItemText(
        0, tr("DELETE Tasks in Target which do not exist in Source Schedule"));
    comboBoxSyncMode->setItemText(
        1, tr("MARK Tasks in Target which do not exist in Source Schedule (Flag20)"));
}

ActivitiesDetailsWidget::ActivitiesDetailsWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ActivitiesDetailsWidgetForm)
    , m_connectWidget(new ConnectWidget())
{
    m_ui->setupUi(this);
    // The position of an entry is used as the export type, both when the control is read and when
    // a configuration is shown. The order must therefore match the type numbers of
    // ExportConfiguration, and a new type needs its entry at the matching index.
    m_ui->comboBoxExportType->addItem(
        QStringLiteral("Microsoft Project (*.mpp)"), QStringLiteral("mpp"));
    m_ui->comboBoxExportType->addItem(
        QStringLiteral("Asta PowerProject (*.pp)"), QStringLiteral("pp"));
    m_ui->comboBoxExportType->addItem(
        QStringLiteral("VELMAR Activities (*.tsxml)"), QStringLiteral("tsxml"));
    // Cleared before the signals are connected, so that filling the box does not already run
    // onExportTypeChanged without a project or a selection.
    m_ui->comboBoxExportType->setCurrentIndex(-1);
    m_ui->toolButtonExport->setEnabled(false);
    m_ui->toolButtonSync->setEnabled(false);

    connect(m_ui->toolButtonExport, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::onExportButtonClicked);
    connect(m_ui->toolButtonOpenExportDialog, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::onOpenExportFileDialog);
    connect(m_ui->toolButtonOpenAttrfileDialog, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::onOpenAttrFileDialog);
    connect(m_ui->toolButtonShowAttrMapping, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::onShowAttributeMappingFile);
    connect(m_ui->toolButtonSync, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::onSyncButtonClicked);
    connect(m_ui->toolButtonOpenSchedule, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::onOpenScheduleClicked);
    connect(m_ui->toolButtonDetails, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::showPageDetails);
    connect(m_ui->toolButtonModelExport, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::showPageModelExport);
    // textEdited comes from typing and not from setText, so putting a configuration into the
    // controls does not run these two handlers. Code that sets a path itself has to store and
    // write it too, as the file dialogs do.
    connect(m_ui->lineEditExportPath, &QLineEdit::textEdited, this,
        &ActivitiesDetailsWidget::onExportFilePathChanged);
    connect(m_ui->lineEditAttrMappingPath, &QLineEdit::textEdited, this,
        &ActivitiesDetailsWidget::onPropertyMappingFilePathChanged);
    // Unlike the line edits, the combo boxes also report changes made by code. showConfiguration
    // can thus lead back into onExportTypeChanged; the recursion ends because setting the index
    // that is already current sends no signal.
    connect(m_ui->comboBoxExportType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &ActivitiesDetailsWidget::onExportTypeChanged);
    connect(m_ui->comboBoxSyncMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &ActivitiesDetailsWidget::onSyncModeChanged);
    connect(m_ui->toolButtonShowHideLog, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::onShowHideDetails);
    connect(m_ui->toolButtonUpdateDetails, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::updateDetails);
    connect(m_ui->toolButtonImmediateUpdateDetails, &QToolButton::clicked, this,
        &ActivitiesDetailsWidget::onButtonImmediateUpdateClicked);

    modelGui::collapsePanel(m_ui->frameLog, m_ui->toolButtonShowHideLog);
    m_ui->frameProgress->hide();
}

ActivitiesDetailsWidget::~ActivitiesDetailsWidget()
{
    // The wrapper is created without a parent, so no parent deletes it. It is replaced on updates
    // and cleared with the page, and the last one goes here.
    delete m_scriptObject;
}

// Creates the web view on first need, when the pane is shown or updated, and returns the same view
// afterwards. Other code that may run earlier has to test m_view, as clearPage does.
modelGui::WebViewWrapperWidget* ActivitiesDetailsWidget::detailsView()
{
    if (m_view)
        return m_view;
    m_view = new modelGui::WebViewWrapperWidget(m_ui->frameWebView);
    m_view->setObjectName(QStringLiteral("webViewDetails"));
    m_ui->frameWebView->layout()->addWidget(m_view);
    m_view->setConsoleProgress(this);
    // Scripts lose the objects given to them whenever the page's window object is cleared, so the
    // current wrapper is handed over again each time rather than once.
    m_view->addWindowObjectClearedHandler([this]() { publishScriptObject(); });
    // Makes up for a clearPage that ran before the view existed and could not show its
    // placeholder.
    if (m_clearedWithoutView)
        m_view->setHtml(QStringLiteral("..."));
    return m_view;
}

void ActivitiesDetailsWidget::showEvent(QShowEvent* event)
{
    detailsView();
    QWidget::showEvent(event);
}

void ActivitiesDetailsWidget::setActivityProject(domainActivities::ActivityProject* project)
{
    // Just keeps the pointer: the project is not owned, and it may be null, in which case the path
    // methods below work with empty strings. The selection and the page stay as they are until the
    // next selection or update.
    m_project = project;
}

// --- Paths of the schedule's files -----------------------------------------------------------

QString ActivitiesDetailsWidget::projectDirectory() const
{
    // An empty result stands for no project or no global project as well as for an empty
    // directory; loadConfiguration treats all of these as a project that has to be saved first.
    const model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    return global ? global->getProjectDirectory() : QString();
}

QString ActivitiesDetailsWidget::projectName() const
{
    const model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    return global ? global->getProjectName() : QString();
}

QString ActivitiesDetailsWidget::configFolder() const
{
    // For the directory /p and the name Demo this is /p/Demo.config, next to the project and not
    // inside a folder of its name.
    return projectDirectory() + QLatin1Char('/') + projectName() + QStringLiteral(".config");
}

QString ActivitiesDetailsWidget::scheduleFolder(const QString& key) const
{
    return configFolder() + QLatin1Char('/') + key;
}

QString ActivitiesDetailsWidget::configFile(const QString& key) const
{
    // With the key 42 the file is /p/Demo.config/42/42.cfg.xml. The key appears twice, as folder
    // and as file name, so schedules do not share a configuration.
    return scheduleFolder(key) + QLatin1Char('/') + key + QStringLiteral(".cfg.xml");
}

QString ActivitiesDetailsWidget::olderConfigFile(const QString& key) const
{
    // The name without .cfg, read when the current one gives nothing; no configuration is written
    // to it.
    return scheduleFolder(key) + QLatin1Char('/') + key + QStringLiteral(".xml");
}

QString ActivitiesDetailsWidget::logFolder() const
{
    return projectDirectory() + QLatin1Char('/') + projectName() + QStringLiteral(".log/");
}

QString ActivitiesDetailsWidget::defaultExportFile(const QString& key, int type) const
{
    // For example /p/Export_42 followed by a dot and the type's name. onExportTypeChanged compares
    // the suffix with that same name, so the two have to stay in step.
    return projectDirectory() + QStringLiteral("/Export_") + key + QLatin1Char('.')
        + domainActivities::exportTypeName(type);
}

// A hash of the object's ID serves as folder and file name, so characters of the ID that a file
// system would refuse do not matter. Without a selected object the key is empty. A change to the
// hash would leave the stored configurations under names that are no longer looked up.
QString ActivitiesDetailsWidget::scheduleKey() const
{
    model::IObject* object = m_node ? m_node->getObject() : nullptr;
    return object ? QString::number(basic::shortHash(object->getID())) : QString();
}

// The first existing file of the schedule's folder, the configuration folder and the
// application folder; else a copy of the built-in file in the configuration folder.
QString ActivitiesDetailsWidget::defaultPropertyMappingFile(const QString& key, int type) const
{
    const QString fileName = QStringLiteral("Export")
        + domainActivities::exportTypeName(type).toUpper() + QStringLiteral(".propMap.xml");
    const QStringList candidates {scheduleFolder(key) + QLatin1Char('/') + fileName,
        configFolder() + QLatin1Char('/') + fileName,
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName};
    // The order goes from the special to the general: a file for this schedule wins over one for
    // the project, and that over one for the installation.
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // Without a project directory there is no place for the copy, and an empty path is returned;
    // initConfiguration takes that as having no mapping file.
    if (projectDirectory().isEmpty() || !QDir().mkpath(configFolder()))
        return QString();
    const QString copy = configFolder() + QLatin1Char('/') + fileName;
    // Fails too when there is no built-in file for the type, for instance with an undefined one.
    if (!QFile::copy(QStringLiteral(":/DomainActivities/Resources/xml/") + fileName, copy))
        return QString();
    // Resource files are read-only; the copy belongs to the project.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    return copy;
}

// Looks from the narrowest scope to the widest: the user's session, the project's templates, its
// global folder, then the application. With the directory /p, the project Demo and the user ann,
// the first place is under /p/Demo.session.ann/gui/.
QString ActivitiesDetailsWidget::findTemplateFile(const QString& name) const
{
    const QString directory = projectDirectory() + QLatin1Char('/') + projectName();
    const QString key = m_project ? m_project->domainNames().key : QString();
    const QString tail = QStringLiteral("/gui/") + key + QLatin1Char('/') + name;
    const model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    const QString user = global ? global->getProjectUser() : QString();
    const QStringList candidates {directory + QStringLiteral(".session.") + user + tail,
        directory + QStringLiteral(".templates") + tail,
        directory + QStringLiteral(".global") + tail,
        QCoreApplication::applicationDirPath() + tail};
    QString path;
    for (const QString& candidate : candidates) {
        path = QFileInfo(candidate).absoluteFilePath();
        if (QFileInfo(path).isFile())
            return path;
    }
    // Nothing was found: the last candidate is returned although it does not exist, so that
    // updateDetails can name a path in its message. Callers have to test for the file themselves.
    return path;
}

// --- Selection -------------------------------------------------------------------------------

domainActivities::Task* ActivitiesDetailsWidget::currentTask() const
{
    // Gives null both without a selection and for an object that is not a task, so callers need a
    // single check.
    return m_node ? dynamic_cast<domainActivities::Task*>(m_node->getObject()) : nullptr;
}

bool ActivitiesDetailsWidget::isScheduleRoot() const
{
    // The task check comes before the project is asked, so a node without a task is not a root
    // whatever the project would say. Callers rely on a true result meaning that m_project, m_node
    // and the task are all there.
    return m_project && currentTask() && m_project->isModelRoot(m_node, nullptr);
}

// Ignored during a run: events are handled between progress reports, so a selection could
// otherwise change the schedule and its configuration under the exporter. While the pane is hidden
// the node is remembered but the page is left alone.
void ActivitiesDetailsWidget::setCurrentObject(model::IContainerObject* node)
{
    if (m_running)
        return;
    m_node = node;
    if (!isVisible())
        return;
    // m_node already holds the new node at this point, so handlers that run during the clearing
    // see the new selection and not the old one.
    clearPage();
    if (!m_node) {
        m_ui->stackedWidget->setCurrentWidget(m_ui->pageDetails);
        m_ui->toolButtonDetails->setChecked(true);
        return;
    }
    if (currentTask()) {
        if (isScheduleRoot()) {
            m_ui->frameTabs->show();
            // On the details tab the configuration waits until an update; on the export tab its
            // fields are visible and have to be filled at once.
            if (m_ui->toolButtonModelExport->isChecked())
                loadConfiguration();
        } else {
            // A task below the root has nothing to export, so the page goes back to the details
            // before the tabs vanish; otherwise the export page could stay open without a tab to
            // leave it.
            m_ui->stackedWidget->setCurrentWidget(m_ui->pageDetails);
            m_ui->toolButtonDetails->setChecked(true);
            m_ui->frameTabs->hide();
        }
    }
    // With the lock open the page keeps its placeholder until the update button is pressed, which
    // spares loading a template for each step through the tree.
    if (m_ui->toolButtonImmediateUpdateDetails->isChecked())
        updateDetails();
}

// Empties the pane without touching m_node or m_configuration, so the stored configuration is not
// changed by blank controls.
void ActivitiesDetailsWidget::clearPage()
{
    m_ui->textEditLog->clear();
    m_ui->labelHeader->setText(tr("..."));
    // The object shown may be going away; the empty page publishes nothing.
    delete std::exchange(m_scriptObject, nullptr);
    if (m_view)
        m_view->setHtml(QStringLiteral("..."));
    else
        m_clearedWithoutView = true;
    m_ui->lineEditExportPath->clear();
    m_ui->lineEditAttrMappingPath->clear();
    // If the index changes, onExportTypeChanged runs at once; its range check keeps -1 from being
    // stored as a type.
    m_ui->comboBoxExportType->setCurrentIndex(-1);
    // Stays disabled until showModelPage or showConfiguration enables it again for a schedule
    // root.
    m_ui->frameExport->setEnabled(false);
    m_ui->textBrowserExport->clear();
}

// Builds the page for the current node in three steps: choose a template, create the wrapper, load
// the page. The wrapper has to exist before the load, since it is handed to the scripts while the
// page is being set up.
void ActivitiesDetailsWidget::updateDetails()
{
    if (!m_node || !isVisible())
        return;
    delete std::exchange(m_scriptObject, nullptr);
    QString templateFile;
    if (domainActivities::Task* task = currentTask()) {
        m_ui->labelHeader->setText(
            QStringLiteral("<b>%1</b>").arg(task->getName().toHtmlEscaped()));
        if (isScheduleRoot()) {
            domainActivities::TaskModel* taskModel = m_project->findTaskModel(task);
            showModelPage();
            templateFile = findTemplateFile(QStringLiteral("Model.html"));
            // Without a task model the page still loads, but no object is published to its
            // scripts.
            if (taskModel)
                m_scriptObject = new model::ObjectWrapper(nullptr, taskModel);
        } else {
            m_ui->frameTabs->hide();
            m_ui->toolButtonDetails->setChecked(true);
            m_ui->stackedWidget->setCurrentWidget(m_ui->pageDetails);
            templateFile = findTemplateFile(QStringLiteral("Task.html"));
            m_scriptObject = new model::ObjectWrapper(nullptr, task);
        }
    }
    modelGui::WebViewWrapperWidget* view = detailsView();
    // No template was chosen because the node is not a task; the page is left blank instead of
    // showing an error.
    if (templateFile.isEmpty()) {
        view->setHtml(QString());
    } else if (QFileInfo(templateFile).isFile()) {
        modelGui::WebViewWrapperWidget::clearMemoryCaches();
        // The template may read the files beside it, nothing else of the disk.
        view->setAllowedFolders({QFileInfo(templateFile).absolutePath()});
        view->setUrl(QUrl::fromLocalFile(templateFile));
    } else {
        // The path goes into HTML and is escaped, as names with & or < would otherwise be read as
        // markup.
        view->setHtml(tr("Could not open file %1").arg(templateFile.toHtmlEscaped()));
    }
}

void ActivitiesDetailsWidget::publishScriptObject()
{
    // Runs through the handler registered in detailsView, so m_view is set here. The templates
    // find the object under this fixed name; changing it breaks their scripts.
    if (m_scriptObject)
        m_view->addToJavaScriptWindowObject(QStringLiteral("velmarThis"), m_scriptObject);
}

void ActivitiesDetailsWidget::showModelPage()
{
    m_ui->frameTabs->show();
    m_ui->stackedWidget->setCurrentWidget(
        m_ui->toolButtonModelExport->isChecked() ? m_ui->pageModelExport : m_ui->pageDetails);
    // The frame is enabled before the configuration is loaded, because showConfiguration may then
    // disable single controls again. With the order reversed the frame itself could remain
    // disabled for an unsaved project.
    m_ui->frameExport->setEnabled(true);
    m_ui->toolButtonModelExport->show();
    loadConfiguration();
}

void ActivitiesDetailsWidget::showPageDetails()
{
    // Setting the checked state matters when the method is called from code; after a click the
    // button is already checked and this changes nothing.
    m_ui->toolButtonDetails->setChecked(true);
    m_ui->stackedWidget->setCurrentWidget(m_ui->pageDetails);
}

void ActivitiesDetailsWidget::showPageModelExport()
{
    m_ui->toolButtonModelExport->setChecked(true);
    m_ui->stackedWidget->setCurrentWidget(m_ui->pageModelExport);
}

void ActivitiesDetailsWidget::onShowHideDetails()
{
    modelGui::toggleWidgetVisibility(m_ui->frameLog, m_ui->toolButtonShowHideLog);
}

void ActivitiesDetailsWidget::onButtonImmediateUpdateClicked()
{
    // Closing the lock brings the page up to date straight away; opening it leaves the page as it
    // is.
    if (m_ui->toolButtonImmediateUpdateDetails->isChecked())
        updateDetails();
}

// --- The export configuration ----------------------------------------------------------------

void ActivitiesDetailsWidget::exportPane(const QString& text)
{
    // Escaped because append() guesses whether a text is rich text, and a path or message
    // containing tags would otherwise be rendered.
    m_ui->textBrowserExport->append(text.toHtmlEscaped());
}

// Uses the combo box index as the type and turns anything out of range, such as -1 for no choice,
// into TypeNone.
int ActivitiesDetailsWidget::exportTypeFromControl() const
{
    const int index = m_ui->comboBoxExportType->currentIndex();
    return index >= ExportConfiguration::TypeMsProject
            && index <= ExportConfiguration::TypeScheduleFile
        ? index
        : int(ExportConfiguration::TypeNone);
}

// Fills m_configuration and the controls from the first source that works: the current file name,
// the older name, then fresh defaults. Defaults are not written here; they reach the disk with the
// next change or when an exchange with an external program starts.
void ActivitiesDetailsWidget::loadConfiguration()
{
    m_ui->textBrowserExport->clear();
    // The configuration and log folders lie beside the project file, so without a directory there
    // is nothing to read and both actions are blocked. The message also stands in the path field,
    // but m_configuration is left unchanged.
    if (projectDirectory().isEmpty()) {
        const QString unsaved = tr("Project must be saved first!");
        m_ui->toolButtonExport->setToolTip(unsaved);
        m_ui->toolButtonSync->setToolTip(unsaved);
        m_ui->toolButtonExport->setEnabled(false);
        m_ui->toolButtonSync->setEnabled(false);
        m_ui->lineEditExportPath->setText(unsaved);
        exportPane(unsaved);
        return;
    }
    if (!m_node)
        return;
    const QString key = scheduleKey();
    const QString folder = projectDirectory();
    QString readPath = configFile(key);
    bool read = readConfiguration(readPath, folder);
    if (!read) {
        readPath = olderConfigFile(key);
        read = readConfiguration(readPath, folder);
        // A configuration found under the older name is written under the current one.
        if (read)
            m_configuration.configFilePath = configFile(key);
    }
    // Also reached when the user declined the paths of both files. The path reported is the older
    // name, as it was the last one tried.
    if (!read) {
        exportPane(tr("Could not read config file."));
        exportPane(tr("Filename: [%1]").arg(readPath));
        exportPane(tr("Create new export config ... "));
        const int type = exportTypeFromControl();
        // Without a chosen type the first entry of the combo box is taken, so that the default
        // paths get a usable suffix.
        initConfiguration(key, type == ExportConfiguration::TypeNone ? 0 : type);
    } else {
        exportPane(tr("Config Filename: [%1]").arg(readPath));
    }
    showConfiguration();
}

namespace {

QString normalisedPath(const QString& path)
{
    // Makes spellings of one path comparable: /p/x/../a and /p/a both become /p/a. Paths are both
    // stored in and looked up from m_confirmedPaths in this form; mixing in raw ones would bring
    // the question up again.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool ActivitiesDetailsWidget::readConfiguration(const QString& fileName, const QString& folder)
{
    // Works on a copy, so a file that cannot be read, or paths the user declines, leave the
    // configuration in use as it was.
    domainActivities::ExportConfiguration read = m_configuration;
    QStringList outside;
    if (!domainActivities::readExportConfiguration(fileName, folder, read, nullptr, &outside))
        return false;
    QStringList unconfirmed;
    // Asks about a path once for the life of the widget. Without this filter each reload, and
    // there is one with each change of type, would bring the same question.
    for (const QString& path : qAsConst(outside)) {
        if (!m_confirmedPaths.contains(normalisedPath(path)))
            unconfirmed.append(path);
    }
    if (!unconfirmed.isEmpty()) {
        const QString text = tr("The export configuration [%1] names files outside the project "
                                "folder [%2]:\n%3\n\nUse them?")
                                 .arg(fileName, folder, unconfirmed.join(QLatin1Char('\n')));
        // Any answer but Yes counts as a refusal, and the caller then goes on as if the file could
        // not be read.
        if (basicGui::question(this, tr("Export Configuration"), text) != QMessageBox::Yes) {
            exportPane(tr("Not confirmed: [%1] lies outside the project folder.")
                           .arg(unconfirmed.join(QStringLiteral("], ["))));
            return false;
        }
        // The paths are remembered after the answer, not before, so a declined path is asked about
        // again next time.
        for (const QString& path : qAsConst(unconfirmed))
            m_confirmedPaths.insert(normalisedPath(path));
    }
    m_configuration = read;
    return true;
}

// Replaces the paths and the type with the defaults for this schedule; deleteTasks keeps the value
// it had.
void ActivitiesDetailsWidget::initConfiguration(const QString& key, int type)
{
    if (key.isEmpty() || type == ExportConfiguration::TypeNone)
        exportPane(tr("Cannot init config file, empty model hashcode or undefined type!"));
    m_configuration.configFilePath = configFile(key);
    m_configuration.exportPath = defaultExportFile(key, type);
    m_configuration.attrMappingPath = defaultPropertyMappingFile(key, type);
    // An export type without a mapping file closes the export tab and warns; a later call that
    // finds one opens it again.
    if (m_configuration.attrMappingPath.isEmpty() && type != ExportConfiguration::TypeNone) {
        m_ui->toolButtonModelExport->setEnabled(false);
        basicGui::warning(this, tr("Export Configuration"),
            tr("Please select a valid property mapping file!"), QMessageBox::Ok);
    } else {
        m_ui->toolButtonModelExport->setEnabled(true);
    }
    m_configuration.idMappingPath
        = scheduleFolder(key) + QLatin1Char('/') + key + QStringLiteral(".idMap.xml");
    m_configuration.prjLogPath = logFolder();
    m_configuration.type = type;
    exportPane(tr("Export configuration created."));
}

// First enables the controls, then lets the type take some away. The first step is needed because
// the type shown before may have disabled controls that this one uses.
void ActivitiesDetailsWidget::showConfiguration()
{
    for (QWidget* control : std::initializer_list<QWidget*> {m_ui->frameExport,
             m_ui->lineEditAttrMappingPath, m_ui->toolButtonOpenAttrfileDialog,
             m_ui->toolButtonShowAttrMapping, m_ui->toolButtonExport, m_ui->toolButtonSync,
             m_ui->comboBoxSyncMode, m_ui->toolButtonOpenSchedule})
        control->setEnabled(true);
    switch (m_configuration.type) {
    case ExportConfiguration::TypeMsProject:
        m_ui->toolButtonExport->setToolTip(tr("Export Time Schedule to MS Project"));
        m_ui->toolButtonSync->setToolTip(tr("Synchronize Time Schedule from MS Project"));
        break;
    case ExportConfiguration::TypePowerproject:
        m_ui->toolButtonExport->setToolTip(tr("Export Time Schedule to Asta Powerproject"));
        m_ui->toolButtonSync->setToolTip(tr("Synchronize Time Schedule from Asta Powerproject"));
        break;
    // A file in the program's own format is written without an external program: there is nothing
    // to synchronise with and no properties to map, so just the export and its path remain.
    case ExportConfiguration::TypeScheduleFile:
        m_ui->toolButtonExport->setToolTip(tr("Export Time Schedule as VELMAR Activities"));
        m_ui->toolButtonSync->setToolTip(QString());
        for (QWidget* control :
            std::initializer_list<QWidget*> {m_ui->toolButtonSync, m_ui->comboBoxSyncMode,
                m_ui->toolButtonOpenSchedule, m_ui->lineEditAttrMappingPath,
                m_ui->toolButtonOpenAttrfileDialog, m_ui->toolButtonShowAttrMapping})
            control->setEnabled(false);
        break;
    // An unknown or undefined type leaves the path fields and the type box usable, so that the
    // user can choose a type, but no action.
    default:
        m_ui->toolButtonExport->setToolTip(QString());
        m_ui->toolButtonSync->setToolTip(QString());
        for (QWidget* control : std::initializer_list<QWidget*> {m_ui->toolButtonExport,
                 m_ui->toolButtonSync, m_ui->comboBoxSyncMode, m_ui->toolButtonOpenSchedule})
            control->setEnabled(false);
        break;
    }
    m_ui->lineEditExportPath->setText(m_configuration.exportPath);
    m_ui->lineEditAttrMappingPath->setText(m_configuration.attrMappingPath);
    const int type = m_configuration.type;
    // If this changes the index, onExportTypeChanged runs before the call returns, stores the type
    // and loads again. The fields above are therefore set first, since that handler takes the
    // export path from its line edit.
    m_ui->comboBoxExportType->setCurrentIndex(
        type >= ExportConfiguration::TypeMsProject && type <= ExportConfiguration::TypeScheduleFile
            ? type
            : -1);
}

// mkpath creates missing parents and succeeds for folders that exist, so this can run before every
// write. The result is not examined; a folder that is lacking shows up as an error of the write
// itself.
void ActivitiesDetailsWidget::ensureConfigFolders()
{
    for (const QString& folder : {configFolder() + QLatin1Char('/'),
             scheduleFolder(scheduleKey()) + QLatin1Char('/'), logFolder()})
        QDir().mkpath(folder);
}

void ActivitiesDetailsWidget::writeConfiguration()
{
    ensureConfigFolders();
    // The paths held now were chosen or confirmed by the user: read back, they need no question.
    for (const QString& path : {m_configuration.exportPath, m_configuration.attrMappingPath,
             m_configuration.idMappingPath, m_configuration.prjLogPath}) {
        if (!path.isEmpty())
            m_confirmedPaths.insert(normalisedPath(path));
    }
    // The outcome goes to the export pane and not to the caller, and the configuration in memory
    // keeps its new values even when the file could not be written.
    basic::ErrorCode result;
    domainActivities::writeExportConfiguration(result, m_configuration, projectDirectory());
    if (result.failed())
        exportPane(tr("Error: %1").arg(result.message()));
    else
        exportPane(
            tr("Export configuration written to file [%1]").arg(m_configuration.configFilePath));
}

// Reads the controls once more before a run with an external program, so the run uses what the
// user sees, including a mapping path that was typed but not accepted into the configuration.
void ActivitiesDetailsWidget::takeControlsIntoConfiguration()
{
    m_configuration.exportPath = m_ui->lineEditExportPath->text();
    m_configuration.attrMappingPath = m_ui->lineEditAttrMappingPath->text();
    m_configuration.type = exportTypeFromControl();
    m_configuration.deleteTasks = m_ui->comboBoxSyncMode->currentIndex() == 0;
    writeConfiguration();
}

// --- Reactions to the controls ---------------------------------------------------------------

void ActivitiesDetailsWidget::onExportFilePathChanged()
{
    if (!m_node || m_running)
        return;
    // Fewer than four characters are taken as an emptied field, and the default path is put in at
    // once: deleting down to C:/ already brings it back. The setText here does not call this
    // handler again.
    if (m_ui->lineEditExportPath->text().size() < 4) {
        const int type = exportTypeFromControl();
        m_ui->lineEditExportPath->setText(
            defaultExportFile(scheduleKey(), type == ExportConfiguration::TypeNone ? 0 : type));
    }
    // Skips the write when the text is the same as before, as this runs on each key press.
    if (m_ui->lineEditExportPath->text() != m_configuration.exportPath) {
        m_configuration.exportPath = m_ui->lineEditExportPath->text();
        writeConfiguration();
    }
}

void ActivitiesDetailsWidget::onPropertyMappingFilePathChanged()
{
    if (m_running)
        return;
    const QString text = m_ui->lineEditAttrMappingPath->text();
    if (text == m_configuration.attrMappingPath)
        return;
    // An emptied field means the default file. The field itself stays empty, and the path in use
    // appears in the tool tip.
    const QString candidate = text.isEmpty()
        ? defaultPropertyMappingFile(m_node ? scheduleKey() : QString(), exportTypeFromControl())
        : text;
    // Runs on each key press, so most half-typed paths fail here. They turn the text red and leave
    // the last accepted path in the configuration; the colour goes when a path exists.
    if (!candidate.isEmpty() && QFileInfo::exists(candidate)) {
        m_ui->lineEditAttrMappingPath->setToolTip(candidate);
        m_ui->lineEditAttrMappingPath->setStyleSheet(QString());
        m_configuration.attrMappingPath = candidate;
        writeConfiguration();
    } else {
        m_ui->lineEditAttrMappingPath->setToolTip(tr("Invalid Path!"));
        m_ui->lineEditAttrMappingPath->setStyleSheet(QStringLiteral("color: red"));
    }
}

void ActivitiesDetailsWidget::onExportTypeChanged()
{
    // The box also changes when the pane is cleared or a configuration is shown; without a
    // schedule root there is no configuration the change could belong to.
    if (m_running || !isScheduleRoot())
        return;
    const int index = m_ui->comboBoxExportType->currentIndex();
    if (index >= ExportConfiguration::TypeMsProject
        && index <= ExportConfiguration::TypeScheduleFile) {
        m_configuration.type = index;
        const QString typeName = domainActivities::exportTypeName(index);
        const QString path = m_ui->lineEditExportPath->text();
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        const QString suffix = dot < 0 ? QString() : path.mid(dot + 1).toLower();
        // Replaces the suffix and keeps the dot: /p/Export_42.mpp with the type name pp becomes
        // /p/Export_42.pp. The suffix was put into lower case for the comparison, so one in
        // capitals is left as written.
        if (suffix != typeName)
            m_configuration.exportPath = dot < 0 ? typeName : path.left(dot + 1) + typeName;
        // Mapping files are made per type, so a path chosen for the former type is replaced rather
        // than carried over.
        m_configuration.attrMappingPath = defaultPropertyMappingFile(scheduleKey(), index);
        m_ui->lineEditAttrMappingPath->setText(m_configuration.attrMappingPath);
        // Has to be written before the load that follows, which reads the file and would otherwise
        // bring the former type back.
        writeConfiguration();
    }
    loadConfiguration();
}

void ActivitiesDetailsWidget::onSyncModeChanged()
{
    if (m_running || !isScheduleRoot())
        return;
    // Index 0 is the entry that deletes tasks in the target; the marking entry gives false.
    m_configuration.deleteTasks = m_ui->comboBoxSyncMode->currentIndex() == 0;
    writeConfiguration();
}

void ActivitiesDetailsWidget::onOpenExportFileDialog()
{
    if (m_running)
        return;
    const QString chosen = basicGui::prompts().saveFileName(this, tr("Choose Export/Sync File"),
        projectDirectory(), m_ui->comboBoxExportType->currentText());
    // An empty name means that the dialog was cancelled, and nothing is changed or written.
    if (chosen.isEmpty())
        return;
    // Setting the text in code does not run onExportFilePathChanged, so the configuration is
    // updated and written here.
    m_ui->lineEditExportPath->setText(chosen);
    m_configuration.exportPath = chosen;
    writeConfiguration();
}

void ActivitiesDetailsWidget::onOpenAttrFileDialog()
{
    if (m_running)
        return;
    const QString chosen = basicGui::prompts().openFileName(this,
        tr("Choose Property Mapping File"), projectDirectory(), QStringLiteral("*.propMap.xml"));
    if (chosen.isEmpty())
        return;
    m_ui->lineEditAttrMappingPath->setText(chosen);
    m_configuration.attrMappingPath = chosen;
    writeConfiguration();
}

// Shows the file named in the configuration, not the text in the field: while the field holds a
// rejected path, the last accepted file is the one listed.
void ActivitiesDetailsWidget::onShowAttributeMappingFile()
{
    m_ui->textEditLog->clear();
    modelGui::expandPanel(m_ui->frameLog, m_ui->toolButtonShowHideLog);
    QFile file(m_configuration.attrMappingPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_ui->textEditLog->append(tr("ERROR: Could not open file [%1]")
                                      .arg(m_configuration.attrMappingPath)
                                      .toHtmlEscaped());
        return;
    }
    // The line break is added after the escaping, so it stays markup while the path is shown
    // literally.
    m_ui->textEditLog->append(
        tr("Open file [%1]").arg(m_configuration.attrMappingPath).toHtmlEscaped()
        + QStringLiteral("<br>"));
    QTextStream stream(&file);
    while (!stream.atEnd())
        m_ui->textEditLog->append(stream.readLine().toHtmlEscaped());
}

void ActivitiesDetailsWidget::onOpenScheduleClicked()
{
    const QString path = m_ui->lineEditExportPath->text();
    model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    if (!global)
        return;
    // Takes the path from the field, so a path just typed is opened as it stands there.
    global->openLink(path, QString());
}

// The flag and the disabled frames work together: the frames stop clicks, the flag stops handlers
// and selections that arrive while events are processed. The log is not disabled and can be
// scrolled during a run. Every true needs its false, or the pane stays locked.
void ActivitiesDetailsWidget::setRunning(bool running)
{
    m_running = running;
    for (QWidget* control :
        std::initializer_list<QWidget*> {m_ui->frameHeader, m_ui->frameTabs, m_ui->frameExport})
        control->setEnabled(!running);
}

// --- Export and synchronisation --------------------------------------------------------------

void ActivitiesDetailsWidget::onExportButtonClicked()
{
    if (m_running)
        return;
    // The log is emptied before the checks, so an attempt that is turned down also removes the
    // output of the run before.
    m_ui->textEditLog->clear();
    const QString title = tr("Export Time Schedule");
    if (!m_node) {
        basicGui::information(this, title, tr("No item selected!\nPlease select a time schedule."));
        return;
    }
    if (!isScheduleRoot()) {
        basicGui::information(
            this, title, tr("No time schedule selected!\nPlease select an time schedule."));
        return;
    }
    modelGui::expandPanel(m_ui->frameLog, m_ui->toolButtonShowHideLog);
    domainActivities::TaskModel* taskModel = m_project->findTaskModel(currentTask());
    // Decided before the mapping file is tested, because this format needs none.
    if (m_configuration.type == ExportConfiguration::TypeScheduleFile) {
        exportScheduleFile(taskModel);
        return;
    }
    if (m_configuration.attrMappingPath.isEmpty()) {
        basicGui::information(
            this, title, tr("No mapping file selected!\nPlease select an attribute mapping file."));
        return;
    }
    exchangeWithExternalSchedule(title, false);
}

void ActivitiesDetailsWidget::exportScheduleFile(domainActivities::TaskModel* taskModel)
{
    const QString path = m_configuration.exportPath;
    if (!taskModel)
        return;
    message(tr("Exporting the schedule to [%1] ...").arg(path));
    // The file is opened before the pane is locked, so the early return on failure has nothing to
    // undo.
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error(tr("Could not open file [%1] for writing.").arg(path));
        return;
    }
    setRunning(true);
    m_ui->frameProgress->show();
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    // The pane itself is passed to receive progress and messages; events are therefore processed
    // while the model is being written out.
    const bool written = domainActivities::exportTaskModelXml(*m_project, taskModel, writer, this);
    // Committed just when the export succeeded; if either step fails the writing is cancelled, so
    // a partial export is not passed off as a finished file.
    const bool committed = written && file.commitWhole();
    if (!committed)
        file.cancelWriting();
    m_ui->frameProgress->hide();
    setRunning(false);
    if (committed)
        message(tr("File [%1] exported.").arg(path));
    else
        error(tr("Could not write file [%1]: %2").arg(path, file.errorString()));
}

// Shared by export and synchronisation with an external program. The caller has to have checked
// for a schedule root, as the project is used here without a test.
void ActivitiesDetailsWidget::exchangeWithExternalSchedule(const QString& title, bool synchronise)
{
    const int type = m_configuration.type;
    if (type != ExportConfiguration::TypeMsProject && type != ExportConfiguration::TypePowerproject)
        return;
    domainActivities::TaskModel* taskModel = m_project->findTaskModel(currentTask());
    const QString program = type == ExportConfiguration::TypeMsProject
        ? QStringLiteral("MS Project")
        : QStringLiteral("Asta Powerproject");
    // Comes before the controls are locked and before either tool gets the configuration, so both
    // work on the current fields and the same values are on disk.
    takeControlsIntoConfiguration();
    bool unavailable = false;
    setRunning(true);
    m_ui->frameProgress->show();
    if (synchronise) {
        // Destroys the tool of the last run before the next is created; assigning alone would
        // create the new one while the old still lived. The tool is kept in a member after the
        // run.
        m_synchroniser.reset();
        if (type == ExportConfiguration::TypeMsProject)
            m_synchroniser = std::make_unique<domainActivities::ActivitySyncMpp>(m_project);
        else
            m_synchroniser = std::make_unique<domainActivities::ActivitySyncPP>(m_project);
        m_synchroniser->setProgress(this);
        // -3 from a synchronisation and -2 from an export both say that the program is not
        // available. The two codes differ, so the checks cannot be merged.
        unavailable = m_synchroniser->synchronize(taskModel, &m_configuration) == -3;
    } else {
        m_exporter.reset();
        if (type == ExportConfiguration::TypeMsProject)
            m_exporter = std::make_unique<domainActivities::ActivityExportMpp>(m_project);
        else
            m_exporter = std::make_unique<domainActivities::ActivityExportPP>(m_project);
        m_exporter->setProgress(this);
        int result = 0;
        m_exporter->exportSchedule(taskModel, &m_configuration, &result);
        unavailable = result == -2;
        // Writes the configuration again after the export, since the exporter was given a pointer
        // to it and may have changed values in it.
        writeConfiguration();
    }
    m_ui->frameProgress->hide();
    setRunning(false);
    // Reported after the pane is unlocked, so the modal message does not leave it disabled behind
    // it.
    if (unavailable) {
        const QString text = tr("%1 is not available on this system.").arg(program);
        error(text);
        basicGui::information(this, title, text);
    }
}

void ActivitiesDetailsWidget::onSyncButtonClicked()
{
    if (m_running)
        return;
    m_ui->textEditLog->clear();
    modelGui::expandPanel(m_ui->frameLog, m_ui->toolButtonShowHideLog);
    const QString title = tr("Synchronize Time Schedule");
    if (!m_node) {
        basicGui::information(
            this, title, tr("No model selected!\nPlease select an activity model."));
        return;
    }
    if (m_configuration.attrMappingPath.isEmpty()) {
        basicGui::information(
            this, title, tr("No mapping file selected!\nPlease select an attribute mapping file."));
        return;
    }
    // The configuration alone does not show that the present selection is a schedule; this keeps
    // the run from starting without a root task.
    if (!isScheduleRoot())
        return;
    exchangeWithExternalSchedule(title, true);
}

// --- basic::IProgress ------------------------------------------------------------------------

void ActivitiesDetailsWidget::setProgress(double fraction)
{
    // Takes a fraction from 0 to 1 and cuts off the rest: 0.5 shows 50, 0.999 shows 99.
    m_ui->progressBar->setValue(int(fraction * 100));
    // Lets the window repaint during a run that blocks the event loop. Handlers may run inside
    // this call, which is why m_running has to be set before a long run starts.
    QCoreApplication::processEvents();
}

void ActivitiesDetailsWidget::message(const QString& text)
{
    // Escaped for the same reason as in exportPane: task names and paths are shown as written and
    // not read as markup.
    m_ui->textEditLog->append(text.toHtmlEscaped());
    QCoreApplication::processEvents();
}

void ActivitiesDetailsWidget::error(const QString& text)
{
    // Reports and returns; stopping the run is up to the code that met the error.
    message(QStringLiteral("ERROR:") + text);
}

} // namespace domainActivitiesGui
