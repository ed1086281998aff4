/*
 * Builds the provider's whole panel in code and ties it to a data provider that holds the
 * statuses, settings and users. The form is made once in the constructor; setProvider binds a
 * provider and refresh fills the widgets from it. Tree rows carry raw pointers to statuses and
 * intervals, so an edit goes straight into the provider's objects. One flag, updating, keeps the
 * code's own fills from being taken for user edits, and the enabled Save button doubles as the
 * mark for unsaved changes. Long work reports back through the progress methods, which let the
 * event loop run in between.
 */
#include "dataproviderfanekwidget.h"

#include "dataproviderfanek.h"
#include "statusdefinition.h"

#include <navigator/navigatorproject.h>

#include <domainDB/databasemodel.h>

#include <basic/displaydates.h>
#include <basic/platform.h>
#include <basicGui/promptservice.h>
#include <model/property.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmarCoreGui {

namespace {

// The object name is what style sheets such as "QFrame#frameHeader" select by. The parent owns the
// new widget; the tab pages are made with a null parent and get one when they are put into a tab
// or scroll area.
template <class T> T* make(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton* toolButtonWith(QWidget* parent, const char* name, const QString& text,
    const QString& toolTip, const QString& icon = QString())
{
    auto* button = make<QToolButton>(parent, name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // Without an icon the button keeps its default style, which falls back to the text, so buttons
    // such as "Edit" or "..." need no further setting.
    if (!icon.isEmpty()) {
        button->setIcon(QIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

QPushButton* pushButtonWith(
    QWidget* parent, const char* name, const QString& text, const QString& toolTip = QString())
{
    auto* button = make<QPushButton>(parent, name);
    button->setText(text);
    button->setToolTip(toolTip);
    return button;
}

// The words of a text one under the other, as a button under its icon shows them.
QString wordsOnLines(const QString& text)
{
    // Simplifying first folds runs of spaces and trims the ends, so no empty lines arise: " Create
    // ALL " becomes "Create" above "ALL".
    return text.simplified().replace(QLatin1Char(' '), QLatin1Char('\n'));
}

// The page in a scroll area of its own that fits the page to its width where it can.
QScrollArea* scrolling(QWidget* page)
{
    // The area takes over the page. Its name is derived from the page's, so "tabSettings" sits in
    // "tabSettingsScroll", and it is the area that becomes the tab.
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

const QString addIcon = QStringLiteral(":/addremove/Resources/addremove/add_green_16x16.png");
const QString removeIcon = QStringLiteral(":/addremove/Resources/addremove/remove_red_16x16.png");

} // namespace

// The check icons are loaded after the form is built; that is early enough, because they are
// needed when status rows are filled, and this takes a provider. Save starts disabled, as nothing
// has been edited yet.
DataProviderFanekWidget::DataProviderFanekWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    buildForm();
    iconChecked = QIcon(QStringLiteral(":/misc/Resources/misc/checkbox_16x16.png"));
    iconUnchecked = QIcon(QStringLiteral(":/misc/Resources/misc/checkbox_unchecked_16x16.png"));
    toolButtonSaveConfigFile->setEnabled(false);
}

DataProviderFanekWidget::~DataProviderFanekWidget() = default;

// --- The form ---

void DataProviderFanekWidget::buildForm()
{
    setObjectName(QStringLiteral("DataProviderFanekWidget"));
    resize(767, 915);
    setWindowTitle(QStringLiteral("Form"));
    auto* top = new QGridLayout(this);
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);

    frameHeader = make<QFrame>(this, "frameHeader");
    frameHeader->setMinimumHeight(64);
    // The selector names this one frame, so the white background is not passed on to the buttons
    // and labels inside it.
    frameHeader->setStyleSheet(QStringLiteral("QFrame#frameHeader { background: white; }"));
    // Two rows, so that the page keeps its texts whole in a narrow side panel: the date, and
    // below it the actions, each with its words under its icon.
    auto* header = new QVBoxLayout(frameHeader);
    header->setSpacing(2);
    header->setContentsMargins(4, 2, 4, 2);
    auto* dateRow = new QHBoxLayout;
    header->addLayout(dateRow);
    auto* logo = make<QLabel>(frameHeader, "labelIconTF");
    dateRow->addWidget(logo);
    dateEdit = make<QDateEdit>(frameHeader, "dateEdit");
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(basic::displayDateFormat());
    dateEdit->setDate(QDate::currentDate());
    // Taken after the display format is set, since the size hint depends on the length of the
    // shown date. It keeps the date readable when the panel is narrow.
    dateEdit->setMinimumWidth(dateEdit->sizeHint().width());
    dateRow->addWidget(dateEdit);
    dateRow->addStretch();
    auto* actions = new QHBoxLayout;
    actions->setSpacing(4);
    header->addLayout(actions);
    toolButtonCreate = toolButtonWith(frameHeader, "toolButtonCreate", tr("Create ALL"),
        tr("Create SelectionsSets and Color Scheme"),
        QStringLiteral(":/media/Resources/media/media_play_green_16x16.png"));
    toolButtonCreateVisible = toolButtonWith(frameHeader, "toolButtonCreateVisible",
        tr("Create VISIBLE"), tr("Create SelectionsSets and Color Scheme"),
        QStringLiteral(":/media/Resources/media/media_play_green_16x16.png"));
    toolButtonReleaseProject = toolButtonWith(frameHeader, "toolButtonReleaseProject",
        tr("Release Project"), tr("Erzeuge Archivdatei (*zra)"),
        QStringLiteral(":/opensave/Resources/opensave/box_into_32x32.png"));
    // These three buttons override the text-beside-icon style that toolButtonWith gave them. Their
    // words are stacked so the row stays narrow.
    for (QToolButton* button :
        {toolButtonCreate, toolButtonCreateVisible, toolButtonReleaseProject}) {
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setText(wordsOnLines(button->text()));
        actions->addWidget(button);
    }
    actions->addStretch();
    top->addWidget(frameHeader, 0, 0);

    auto* frameMain = make<QFrame>(this, "frameMain");
    auto* main = new QGridLayout(frameMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setHorizontalSpacing(0);
    main->setVerticalSpacing(2);
    // The interval page goes in without a scroll area, as its tree scrolls by itself and its
    // splitter should fill the height.
    tabWidget = make<QTabWidget>(frameMain, "tabWidget");
    // The pages with long paths and addresses scroll in a narrow side panel rather than
    // squeezing the header and the other pages below the widths of their texts.
    tabWidget->addTab(buildIntervalsPage(), QIcon(), tr("Intervalle"));
    tabWidget->addTab(scrolling(buildSettingsPage()),
        QIcon(QStringLiteral(":/options/Resources/options/wrench_32x32_popup.png")),
        tr("Configuration"));
    tabWidget->addTab(scrolling(buildWebServicePage()), QIcon(), tr("Status Database"));
    tabWidget->addTab(scrolling(buildV5Page()), QIcon(), tr("V 5"));
    tabWidget->addTab(scrolling(buildToolsPage()), QIcon(), tr("Tools"));
    tabWidget->setCurrentIndex(0);
    main->addWidget(tabWidget, 1, 0);
    frameProgress = make<QFrame>(frameMain, "frameProgress");
    frameProgress->setFixedHeight(100);
    auto* progress = new QGridLayout(frameProgress);
    m_progressBar = make<QProgressBar>(frameProgress, "progressBar");
    m_progressBar->setValue(0);
    progress->addWidget(m_progressBar, 0, 0);
    toolButtonCancel = toolButtonWith(frameProgress, "toolButtonCancel", tr("Cancel"), QString(),
        QStringLiteral(":/addremove/Resources/addremove/delete_red_16x16.png"));
    progress->addWidget(toolButtonCancel, 0, 1);
    labelProgress = make<QLabel>(frameProgress, "labelProgress");
    labelProgress->setText(QStringLiteral("..."));
    progress->addWidget(labelProgress, 1, 0);
    main->addWidget(frameProgress, 2, 0, 1, 2);
    top->addWidget(frameMain, 1, 0);

    connect(toolButtonReleaseProject, &QToolButton::clicked, this,
        &DataProviderFanekWidget::releaseProject);
    connect(toolButtonCreate, &QToolButton::clicked, this,
        &DataProviderFanekWidget::createSelectionSets);
    connect(toolButtonCreateVisible, &QToolButton::clicked, this,
        &DataProviderFanekWidget::createSelectionSetsVisible);
    // One click on Cancel reaches two slots, in the order they are connected here. The second one
    // forwards to the provider's cancelRequest.
    connect(toolButtonCancel, &QToolButton::clicked, this,
        &DataProviderFanekWidget::onCancelCreationClicked);
    connect(toolButtonCancel, &QToolButton::clicked, this,
        &DataProviderFanekWidget::onCancelRequestClicked);
}

QWidget* DataProviderFanekWidget::buildIntervalsPage()
{
    // Made without a parent; addTab in buildForm takes the page over.
    auto* page = make<QWidget>(nullptr, "tabIntervals");
    auto* layout = new QGridLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = make<QSplitter>(page, "splitter");
    splitter->setOrientation(Qt::Vertical);
    layout->addWidget(splitter, 0, 0);

    auto* treeFrame = make<QFrame>(splitter, "frame_7");
    auto* treeLayout = new QGridLayout(treeFrame);
    treeLayout->setSpacing(0);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeWidget = make<QTreeWidget>(treeFrame, "treeWidget");
    // The column numbers are a contract with setRowCells, setStatusRow, itemChanged and
    // itemClicked: 0 name, 1 colour with its transparency, 2 bound or rule, 3 priority, 4 shown, 5
    // remark, or the CSV icon on a status row. Moving a column means changing those methods too.
    treeWidget->setColumnCount(6);
    treeWidget->setHeaderLabels({tr("Name"), tr("Farbe"), tr("Bedingung / Abweichung (SOLL-IST)"),
        tr("Priorit\u00e4t"), tr("Anzeigen"), tr("CSV / Bemerkung")});
    treeWidget->setAlternatingRowColors(true);
    // With single selection the list from selectedRows has at most one entry, although the slots
    // that use it are written as loops.
    treeWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    treeWidget->setFrameShape(QFrame::NoFrame);
    treeLayout->addWidget(treeWidget, 0, 0);
    auto* bar = make<QFrame>(treeFrame, "frame_6");
    auto* barRows = new QVBoxLayout(bar);
    barRows->setContentsMargins(2, 2, 2, 2);
    barRows->setSpacing(0);
    auto* barLayout = new QHBoxLayout;
    barRows->addLayout(barLayout);
    toolButtonAddInterval = toolButtonWith(
        bar, "toolButtonAddInterval", QStringLiteral("+"), tr("New Interval"), addIcon);
    toolButtonRemoveInterval = toolButtonWith(
        bar, "toolButtonRemoveInterval", QStringLiteral("-"), tr("Delete Interval"), removeIcon);
    // Opens the colour dialog for the selected interval through changeColor.
    toolButton = toolButtonWith(
        bar, "toolButton", QStringLiteral("..."), tr("Farbe f\u00fcr Intervall setzen"), QString());
    toolButtonClearCache = toolButtonWith(bar, "toolButtonClearCache", tr("Cache leeren"),
        QString(), QStringLiteral(":/addremove/Resources/addremove/delete_blue_16x16.png"));
    toolButtonShowMissingSOLL
        = toolButtonWith(bar, "toolButtonShowMissingSOLL", tr("n.v. SOLL/IST"),
            tr("Zeige Objekte, bei denen die Eingabe f\u00fcr das SOLL-Datum fehlt."), QString());
    toolButtonCollapse
        = toolButtonWith(bar, "toolButtonCollapse", tr("Details"), tr("Show/Hide Item Details"),
            QStringLiteral(":/arrows/Resources/arrows/navigate_up_office_16x16.png"));
    // The editing buttons and the view's buttons in rows of their own, each whole in the
    // narrow side panel.
    barLayout->addWidget(toolButtonAddInterval);
    barLayout->addWidget(toolButtonRemoveInterval);
    barLayout->addWidget(toolButton);
    barLayout->addStretch();
    barLayout->addWidget(toolButtonCollapse);
    auto* viewRow = new QHBoxLayout;
    barRows->addLayout(viewRow);
    viewRow->addStretch();
    viewRow->addWidget(toolButtonClearCache);
    viewRow->addWidget(toolButtonShowMissingSOLL);
    treeLayout->addWidget(bar, 1, 0);

    frameStatusSettings = make<QFrame>(splitter, "frameStatusSettings");
    auto* details = new QGridLayout(frameStatusSettings);
    auto* statusBar = make<QFrame>(frameStatusSettings, "frameHeader_5");
    auto* statusBarLayout = new QHBoxLayout(statusBar);
    toolButton_5
        = toolButtonWith(statusBar, "toolButton_5", tr("New Status"), tr("Create Status"), addIcon);
    toolButton_7 = toolButtonWith(
        statusBar, "toolButton_7", tr("Delete Status"), tr("Delete Status"), removeIcon);
    toolButtonCopyStatus
        = toolButtonWith(statusBar, "toolButtonCopyStatus", tr("Copy Status"), QString(),
            QStringLiteral(":/addremove/Resources/addremove/navigate_right2_green_32x32.png"));
    statusBarLayout->addWidget(toolButton_5);
    statusBarLayout->addWidget(toolButton_7);
    statusBarLayout->addWidget(toolButtonCopyStatus);
    statusBarLayout->addStretch();
    details->addWidget(statusBar, 0, 0, 1, 2);
    // Puts a caption and its field into one grid row. The lambda is used during this build only,
    // so capturing the local layout pointer is enough.
    auto addRow = [details, this](int row, const QString& label, QWidget* field) {
        details->addWidget(new QLabel(label, frameStatusSettings), row, 0);
        details->addWidget(field, row, 1);
    };
    lineEditPropertySOLL = make<QLineEdit>(frameStatusSettings, "lineEditPropertySOLL");
    lineEditPropertySOLL->setPlaceholderText(QStringLiteral("zr<...>-SOLL"));
    lineEditPropertyIST = make<QLineEdit>(frameStatusSettings, "lineEditPropertyIST");
    lineEditPropertyIST->setPlaceholderText(QStringLiteral("zr<...>-IST"));
    // Labels rather than line edits, because both texts are derived from the status name in
    // selectionChanged and cannot be set on their own.
    labelStatusAbw = make<QLabel>(frameStatusSettings, "labelStatusAbw");
    labelStatusAbwIntervall = make<QLabel>(frameStatusSettings, "labelStatusAbwIntervall");
    lineEditPropertyPrefix = make<QLineEdit>(frameStatusSettings, "lineEditPropertyPrefix");
    lineEditPropertyPrefix->setPlaceholderText(QStringLiteral("<...> - "));
    addRow(1, tr("SOLL (Datum)"), lineEditPropertySOLL);
    addRow(2, tr("IST (Datum)"), lineEditPropertyIST);
    addRow(3, tr("Abweichung (Zahl)"), labelStatusAbw);
    addRow(4, tr("Abweichung Intervall (Text)"), labelStatusAbwIntervall);
    addRow(5, tr("Prefix (Text)"), lineEditPropertyPrefix);
    // The empty row below the fields takes the spare height, so the rows above stay together at
    // the top.
    details->setRowStretch(6, 1);

    connect(
        toolButtonAddInterval, &QToolButton::clicked, this, &DataProviderFanekWidget::addInterval);
    connect(toolButtonRemoveInterval, &QToolButton::clicked, this,
        &DataProviderFanekWidget::removeInterval);
    connect(toolButton, &QToolButton::clicked, this, &DataProviderFanekWidget::changeColor);
    connect(
        toolButtonClearCache, &QToolButton::clicked, this, &DataProviderFanekWidget::onClearCache);
    connect(toolButtonShowMissingSOLL, &QToolButton::clicked, this,
        &DataProviderFanekWidget::showMissing_SOLL_IST);
    connect(
        toolButtonCollapse, &QToolButton::clicked, this, &DataProviderFanekWidget::showHideTopView);
    connect(toolButton_5, &QToolButton::clicked, this, &DataProviderFanekWidget::createStatus);
    connect(toolButton_7, &QToolButton::clicked, this, &DataProviderFanekWidget::deleteStatus);
    connect(
        toolButtonCopyStatus, &QToolButton::clicked, this, &DataProviderFanekWidget::copyStatus);
    // This signal also fires when code changes a cell of a row in the tree. Such changes are
    // therefore wrapped in the updating flag unless itemChanged is meant to handle them.
    connect(treeWidget, &QTreeWidget::itemChanged, this, &DataProviderFanekWidget::itemChanged);
    connect(treeWidget, &QTreeWidget::itemClicked, this, &DataProviderFanekWidget::itemClicked);
    connect(treeWidget, &QTreeWidget::itemSelectionChanged, this,
        &DataProviderFanekWidget::selectionChanged);
    // The signal comes on Enter and on loss of focus, not on each key, so a half-typed property
    // name does not reach the status. It can also come without a change, which is why the slot
    // compares the texts first.
    for (QLineEdit* edit : {lineEditPropertySOLL, lineEditPropertyIST, lineEditPropertyPrefix})
        connect(
            edit, &QLineEdit::editingFinished, this, &DataProviderFanekWidget::statusDataChanged);
    return page;
}

QWidget* DataProviderFanekWidget::buildSettingsPage()
{
    auto* page = make<QWidget>(nullptr, "tabSettings");
    auto* layout = new QGridLayout(page);
    auto* caption = make<QLabel>(page, "labelPathToConfiguration");
    caption->setText(tr("Path to Configuration (Config.TF.xml / IntervalList.TF.xml)"));
    layout->addWidget(caption, 0, 0, 1, 4);
    comboBoxConfigPathList = make<QComboBox>(page, "comboBoxConfigPathList");
    // Editable, so currentText may be a typed path that is not in the list.
    comboBoxConfigPathList->setEditable(true);
    layout->addWidget(comboBoxConfigPathList, 1, 0, 1, 4);
    textEditDescription = make<QTextEdit>(page, "textEditDescription");
    textEditDescription->setToolTip(tr("Comments"));
    textEditDescription->setStyleSheet(
        QStringLiteral("QTextEdit { background: #f0fae6; color: black; }"));
    layout->addWidget(textEditDescription, 2, 0, 1, 4);
    auto* filesLabel = make<QLabel>(page, "labelConfigFiles");
    filesLabel->setText(tr("Configuration Files:"));
    layout->addWidget(filesLabel, 3, 0, 1, 4);
    labelConfig = make<QLabel>(page, "labelConfig");
    labelConfig->setText(QStringLiteral("... Config.TF.xml"));
    layout->addWidget(labelConfig, 4, 0, 1, 4);
    labelIntervalList = make<QLabel>(page, "labelIntervalList");
    labelIntervalList->setText(QStringLiteral("... IntervalList.TF.xml"));
    layout->addWidget(labelIntervalList, 5, 0, 1, 4);
    auto* buttons = make<QFrame>(page, "frame_10");
    auto* buttonsLayout = new QHBoxLayout(buttons);
    toolButtonAddConfigPath = toolButtonWith(buttons, "toolButtonAddConfigPath",
        QStringLiteral("+"), tr("Add Configuration Path"), addIcon);
    toolButtonRemoveConfigPath = toolButtonWith(buttons, "toolButtonRemoveConfigPath",
        QStringLiteral("-"), tr("Remove current Configuration Path"), removeIcon);
    toolButtonSaveConfigFile = toolButtonWith(buttons, "toolButtonSaveConfigFile",
        tr("Save Configuration"), tr("Save Config.TF.xml and IntervalList.TF.xml"),
        QStringLiteral(":/opensave/Resources/opensave/floppy_disk_32x32.png"));
    buttonsLayout->addWidget(toolButtonAddConfigPath);
    buttonsLayout->addWidget(toolButtonRemoveConfigPath);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(toolButtonSaveConfigFile);
    layout->addWidget(buttons, 6, 0, 1, 4);

    frameColor = make<QFrame>(page, "frameColor");
    auto* colours = new QGridLayout(frameColor);
    // The swatch and button parameters are references to the member pointers, so one lambda both
    // builds a row and fills the members that the colour slots use later.
    auto addColour = [this, colours](int row, const QString& label, QFrame*& swatch,
                         const char* swatchName, QToolButton*& button, const char* buttonName) {
        colours->addWidget(new QLabel(label, frameColor), row, 0);
        swatch = make<QFrame>(frameColor, swatchName);
        swatch->setFrameShape(QFrame::Box);
        swatch->setMinimumWidth(25);
        swatch->setMaximumWidth(30);
        swatch->setStyleSheet(QStringLiteral("QFrame { background: red; }"));
        colours->addWidget(swatch, row, 1);
        button = toolButtonWith(frameColor, buttonName, QStringLiteral("..."), QString());
        colours->addWidget(button, row, 2);
    };
    addColour(0, QStringLiteral("/n.v. (SOLL)"), frameSOLL, "frameSOLL", toolButtonChooseSOLL,
        "toolButtonChooseSOLL");
    addColour(1, QStringLiteral("/n.v. (SOLL/IST)"), frameSOLLIST, "frameSOLLIST",
        toolButtonChooseSOLLIST, "toolButtonChooseSOLLIST");
    addColour(2, QStringLiteral("/(empty)"), frameEMPTY, "frameEMPTY", toolButtonChooseEmpty,
        "toolButtonChooseEmpty");
    colours->setColumnStretch(3, 1);
    layout->addWidget(frameColor, 7, 0, 1, 4);
    layout->setRowStretch(8, 1);

    connect(toolButtonSaveConfigFile, &QToolButton::clicked, this,
        &DataProviderFanekWidget::saveConfigFile);
    connect(toolButtonAddConfigPath, &QToolButton::clicked, this,
        &DataProviderFanekWidget::addConfigPath);
    connect(toolButtonRemoveConfigPath, &QToolButton::clicked, this,
        &DataProviderFanekWidget::removeConfigPath);
    connect(toolButtonChooseSOLL, &QToolButton::clicked, this,
        &DataProviderFanekWidget::chooseSOLLColor);
    connect(toolButtonChooseSOLLIST, &QToolButton::clicked, this,
        &DataProviderFanekWidget::chooseSOLLISTColor);
    connect(toolButtonChooseEmpty, &QToolButton::clicked, this,
        &DataProviderFanekWidget::chooseEMPTYColor);
    // Fires for setPlainText and clear as well, so the slot relies on the updating flag while
    // refresh fills the page.
    connect(textEditDescription, &QTextEdit::textChanged, this,
        &DataProviderFanekWidget::configDescriptionChanged);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so refresh can
    // select the current path without starting another load. The overload with the text is picked
    // because the slot works on the path.
    connect(comboBoxConfigPathList, QOverload<const QString&>::of(&QComboBox::activated), this,
        &DataProviderFanekWidget::onConfigPathActivated);
    return page;
}

QWidget* DataProviderFanekWidget::buildWebServicePage()
{
    auto* page = make<QWidget>(nullptr, "tabWebService");
    auto* layout = new QVBoxLayout(page);
    auto* urlFrame = make<QFrame>(page, "frameURL");
    urlFrame->setFrameShape(QFrame::Box);
    auto* urlLayout = new QHBoxLayout(urlFrame);
    auto* urlLabel = make<QLabel>(urlFrame, "label_15");
    urlLabel->setText(tr("Base URL:"));
    urlLayout->addWidget(urlLabel);
    toolButtonEditUrl
        = toolButtonWith(urlFrame, "toolButtonEditUrl", tr("Edit"), tr("Edit URL"), QString());
    urlLayout->addWidget(toolButtonEditUrl);
    labelBaseUrl = make<QLabel>(urlFrame, "labelBaseUrl");
    labelBaseUrl->setText(QStringLiteral("..."));
    labelBaseUrl->setStyleSheet(QStringLiteral("QLabel { background: rgb(255, 170, 0); }"));
    urlLayout->addWidget(labelBaseUrl, 1);
    layout->addWidget(urlFrame);

    auto* service = make<QTabWidget>(page, "tabWidgetWebService");
    auto* users = make<QWidget>(nullptr, "tabWidgetPage1");
    auto* usersLayout = new QGridLayout(users);
    // The view has no model yet; setProvider attaches the provider's user model.
    tableViewUsers = make<QTableView>(users, "tableViewUsers");
    tableViewUsers->setAlternatingRowColors(true);
    tableViewUsers->horizontalHeader()->setStretchLastSection(true);
    usersLayout->addWidget(tableViewUsers, 0, 0, 1, 5);
    auto* userButtons = make<QFrame>(users, "frame_4");
    auto* userButtonsLayout = new QHBoxLayout(userButtons);
    toolButtonAddUser = toolButtonWith(
        userButtons, "toolButtonAddUser", QStringLiteral("..."), tr("Add User"), addIcon);
    toolButtonRemoveUser = toolButtonWith(
        userButtons, "toolButtonRemoveUser", QStringLiteral("..."), tr("Delete User"), removeIcon);
    pushButtonLoadUsersFromStatusDB = pushButtonWith(userButtons, "pushButtonLoadUsersFromStatusDB",
        tr("Load Users"), tr("Load users from Status Database"));
    pushButtonCreateUpdateProject = pushButtonWith(userButtons, "pushButtonCreateUpdateProject",
        tr("Create / Update Project"), tr(" Create or Update Project "));
    userButtonsLayout->addWidget(toolButtonAddUser);
    userButtonsLayout->addWidget(toolButtonRemoveUser);
    userButtonsLayout->addStretch();
    userButtonsLayout->addWidget(pushButtonLoadUsersFromStatusDB);
    userButtonsLayout->addWidget(pushButtonCreateUpdateProject);
    usersLayout->addWidget(userButtons, 1, 0, 1, 5);
    service->addTab(users, QIcon(), tr(" Users "));

    auto* components = make<QWidget>(nullptr, "tabWidgetPage2");
    auto* componentsLayout = new QVBoxLayout(components);
    auto* sequenceGroup = make<QGroupBox>(components, "groupBoxSequenceNumbers");
    sequenceGroup->setTitle(tr("Sequence Numbers"));
    auto* sequenceLayout = new QVBoxLayout(sequenceGroup);
    pushButtonSequenceNumbers = pushButtonWith(sequenceGroup, "pushButtonSequenceNumbers",
        tr("Generate (add missing) Sequence Numbers"),
        tr("Generate sequence numbers for parts with the same position number"));
    sequenceLayout->addWidget(pushButtonSequenceNumbers);
    componentsLayout->addWidget(sequenceGroup);
    auto* writeGroup = make<QGroupBox>(components, "groupBoxWrite");
    writeGroup->setTitle(tr("Write"));
    auto* writeLayout = new QVBoxLayout(writeGroup);
    checkBoxSaveJSON = make<QCheckBox>(writeGroup, "checkBoxSaveJSON");
    checkBoxSaveJSON->setText(tr("Save Log (Write Components JSON)"));
    writeLayout->addWidget(checkBoxSaveJSON);
    // The three component buttons end in the same provider call and differ by the number they
    // pass: 0, 1 or 2.
    pushButtonWriteAllComponents = pushButtonWith(writeGroup, "pushButtonWriteAllComponents",
        tr("Write All Components"), tr("Write all components details"));
    pushButtonWriteVisibleComponents
        = pushButtonWith(writeGroup, "pushButtonWriteVisibleComponents",
            tr("Write Visible Components"), tr("Write visible components details"));
    pushButtonWriteChangedComponents
        = pushButtonWith(writeGroup, "pushButtonWriteChangedComponents",
            tr("Write Changed Components"), tr("Write latest changed components details"));
    pushButtonWriteImages = pushButtonWith(
        writeGroup, "pushButtonWriteImages", tr("Write Images"), tr("Write images"));
    for (QPushButton* button : {pushButtonWriteAllComponents, pushButtonWriteVisibleComponents,
             pushButtonWriteChangedComponents, pushButtonWriteImages})
        writeLayout->addWidget(button);
    componentsLayout->addWidget(writeGroup);
    auto* readGroup = make<QGroupBox>(components, "groupBoxRead");
    readGroup->setTitle(tr("Read"));
    auto* readLayout = new QVBoxLayout(readGroup);
    pushButtonReadComponents = pushButtonWith(readGroup, "pushButtonReadComponents",
        tr("Read Components"), tr("Read components details"));
    pushButtonReadPrecastParts = pushButtonWith(readGroup, "pushButtonReadPrecastParts",
        tr("Read Caldrix Precast Parts"), tr("Read Caldrix Precast Parts"));
    readLayout->addWidget(pushButtonReadComponents);
    readLayout->addWidget(pushButtonReadPrecastParts);
    componentsLayout->addWidget(readGroup);
    componentsLayout->addStretch();
    service->addTab(components, QIcon(), tr("Write / Read Components"));
    service->setCurrentIndex(0);
    layout->addWidget(service);
    auto* logLabel = make<QLabel>(page, "labelLog");
    logLabel->setText(tr("Log"));
    layout->addWidget(logLabel);
    textBrowserLog = make<QTextBrowser>(page, "textBrowserLog");
    textBrowserLog->setFrameShape(QFrame::NoFrame);
    layout->addWidget(textBrowserLog, 1);

    connect(toolButtonEditUrl, &QToolButton::clicked, this, &DataProviderFanekWidget::onEditUrl);
    connect(toolButtonAddUser, &QToolButton::clicked, this,
        &DataProviderFanekWidget::onCreateUserClicked);
    connect(toolButtonRemoveUser, &QToolButton::clicked, this,
        &DataProviderFanekWidget::onRemoveUserClicked);
    connect(pushButtonLoadUsersFromStatusDB, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onLoadUsersFromStatusDB);
    connect(pushButtonCreateUpdateProject, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onCreateUpdateProjectClicked);
    connect(pushButtonWriteAllComponents, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onWriteAllComponents);
    connect(pushButtonWriteVisibleComponents, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onWriteVisibleComponents);
    connect(pushButtonWriteChangedComponents, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onWriteChangedComponents);
    connect(pushButtonWriteImages, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onWriteImages);
    connect(pushButtonReadComponents, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onReadComponents);
    connect(pushButtonReadPrecastParts, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onReadPrecastParts);
    connect(pushButtonSequenceNumbers, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onSequenceNumbersClicked);
    return page;
}

QWidget* DataProviderFanekWidget::buildV5Page()
{
    auto* page = make<QWidget>(nullptr, "tabV5");
    // The grid rows are given by number, not by the order of the code: the sheets are in row 1,
    // the reports in row 2, the log in row 3, and the import created first here sits below the log
    // in row 4.
    auto* layout = new QGridLayout(page);
    auto* importLabel = make<QLabel>(page, "label_16");
    importLabel->setText(tr("IMPORT"));
    layout->addWidget(importLabel, 0, 0, 1, 2);
    auto* catalogueLabel = make<QLabel>(page, "labelOrteXml");
    catalogueLabel->setText(tr("ORTE XML"));
    pushButtonImportV5BS = pushButtonWith(page, "pushButtonImportV5BS", tr("Import"));
    layout->addWidget(catalogueLabel, 4, 0);
    layout->addWidget(pushButtonImportV5BS, 4, 1);
    connect(
        pushButtonImportV5BS, &QPushButton::clicked, this, &DataProviderFanekWidget::importV5BS);
    auto* sheetsLabel = make<QLabel>(page, "labelAufmassXml");
    sheetsLabel->setText(tr("AUFMASS XML"));
    pushButtonV5ImportAufmass = pushButtonWith(page, "pushButtonV5ImportAufmass", tr("Import"));
    auto* reportsLabel = make<QLabel>(page, "labelBtbZip");
    reportsLabel->setText(tr("BAUTAGESBERICHTE ZIP"));
    pushButtonV5ImportBTB = pushButtonWith(page, "pushButtonV5ImportBTB", tr("Import"));
    layout->addWidget(sheetsLabel, 1, 0);
    layout->addWidget(pushButtonV5ImportAufmass, 1, 1);
    layout->addWidget(reportsLabel, 2, 0);
    layout->addWidget(pushButtonV5ImportBTB, 2, 1);
    textBrowserV5 = make<QTextBrowser>(page, "textBrowserV5");
    layout->addWidget(textBrowserV5, 3, 0, 1, 2);
    connect(pushButtonV5ImportAufmass, &QPushButton::clicked, this,
        &DataProviderFanekWidget::importV5Aufmass);
    connect(
        pushButtonV5ImportBTB, &QPushButton::clicked, this, &DataProviderFanekWidget::importV5Btb);
    return page;
}

QWidget* DataProviderFanekWidget::buildToolsPage()
{
    auto* page = make<QWidget>(nullptr, "tabMorwen");
    // Here too the row numbers set the layout: the folder in row 1, the log in rows 2 and 3, the
    // CSV button in row 4, the file table in row 5 and its buttons in row 6.
    auto* layout = new QGridLayout(page);
    pushButtonReadMorwenCsv = pushButtonWith(page, "pushButtonReadMorwenCsv", tr("Read Morwen CSV"),
        tr("Read information from Morwen CSV file"));
    pushButtonReadMorwenCsv->setIcon(
        QIcon(QStringLiteral(":/opensave/Resources/opensave/inbox_into_blue_16x16.png")));
    layout->addWidget(pushButtonReadMorwenCsv, 4, 0);
    connect(pushButtonReadMorwenCsv, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onReadMorwenCsv);
    layout->addWidget(new QLabel(tr("Steel Components"), page), 0, 0, 1, 2);
    lineEditSteelPartsFileDir = make<QLineEdit>(page, "lineEditSteelPartsFileDir");
    // Read-only, since the folder is meant to come from the Browse dialog;
    // onLoadStahlbauteileFiles takes the folder from this text.
    lineEditSteelPartsFileDir->setReadOnly(true);
    layout->addWidget(lineEditSteelPartsFileDir, 1, 0);
    pushButtonSelectSteelPartsFileDir = pushButtonWith(
        page, "pushButtonSelectSteelPartsFileDir", tr("Browse"), tr("Show all Component Files"));
    layout->addWidget(pushButtonSelectSteelPartsFileDir, 1, 1);
    tableWidgetStahlbauteileFiles = make<QTableWidget>(page, "tableWidgetStahlbauteileFiles");
    tableWidgetStahlbauteileFiles->setColumnCount(3);
    tableWidgetStahlbauteileFiles->setHorizontalHeaderLabels(
        {tr("Filename"), tr("File Location"), tr("Date (ISO)")});
    tableWidgetStahlbauteileFiles->setAlternatingRowColors(true);
    // One click selects all three cells of a row, which is why onReadSteelComponents has to fold
    // the selected cells back into rows.
    tableWidgetStahlbauteileFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidgetStahlbauteileFiles->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(tableWidgetStahlbauteileFiles, 5, 0, 1, 2);
    pushButtonLoadStahlbauteileFiles = pushButtonWith(
        page, "pushButtonLoadStahlbauteileFiles", tr("Refresh"), tr("Refresh local Files"));
    pushButtonReadStahlbauteileComponentsFiles
        = pushButtonWith(page, "pushButtonReadStahlbauteileComponentsFiles", tr("Import"),
            tr("Read steel components data"));
    layout->addWidget(pushButtonLoadStahlbauteileFiles, 6, 0);
    layout->addWidget(pushButtonReadStahlbauteileComponentsFiles, 6, 1);
    connect(pushButtonLoadStahlbauteileFiles, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onLoadStahlbauteileFiles);
    connect(pushButtonReadStahlbauteileComponentsFiles, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onReadSteelComponents);
    auto* toolsLogLabel = make<QLabel>(page, "labelLogMorwen");
    toolsLogLabel->setText(tr("Log"));
    layout->addWidget(toolsLogLabel, 2, 0, 1, 2);
    textBrowserLogMorwen = make<QTextBrowser>(page, "textBrowserLogMorwen");
    textBrowserLogMorwen->setFrameShape(QFrame::NoFrame);
    layout->addWidget(textBrowserLogMorwen, 3, 0, 1, 2);
    connect(pushButtonSelectSteelPartsFileDir, &QPushButton::clicked, this,
        &DataProviderFanekWidget::onSelectSteelPartsFileDir);
    return page;
}

// --- Binding and filling ---

void DataProviderFanekWidget::setProvider(velmarCore::DataProviderFanek* provider)
{
    // The users table shows the provider's own model, so rows added or loaded there appear without
    // a refresh. A null provider detaches the table from its model.
    m_provider = provider;
    tableViewUsers->setModel(provider ? &provider->getUserModel() : nullptr);
    refresh();
}

velmarCore::DataProviderFanek* DataProviderFanekWidget::getProvider() const
{
    return m_provider;
}

// Empties the form and fills it again from the provider, with the updating flag set throughout.
// Without the flag, clearing the description in clearAll would store an empty text in the provider
// before getDesc is read below. Since clearAll also disables Save, a refresh ends with the form
// counted as unchanged.
void DataProviderFanekWidget::refresh()
{
    if (!m_provider)
        return;
    updating = true;
    clearAll();
    showIntervalList();
    showSettings();
    comboBoxConfigPathList->insertItems(0, m_provider->getConfigPathList());
    const QString owner = m_provider->getCfgUser();
    // The path can be changed when the configuration has no owner or belongs to the current user;
    // for others the box is locked.
    comboBoxConfigPathList->setEnabled(owner.isEmpty() || owner == basic::currentUserName());
    const QString path = m_provider->getCfgPath();
    int index = comboBoxConfigPathList->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A path in use that is not on the list is added in brackets, so "/Cfg" shows as "[/Cfg]", and
    // is looked up again to get its index. With an empty path the index stays -1 and nothing is
    // selected.
    if (index < 0 && !path.isEmpty()) {
        comboBoxConfigPathList->addItem(QLatin1Char('[') + path + QLatin1Char(']'));
        index = comboBoxConfigPathList->findText(
            QLatin1Char('[') + path + QLatin1Char(']'), Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    comboBoxConfigPathList->setCurrentIndex(index);
    labelConfig->setText(m_provider->getConfigFile());
    labelIntervalList->setText(m_provider->getIntervalListFile());
    textEditDescription->setPlainText(m_provider->getDesc());
    setPagesEnabled(true);
    updating = false;
}

// Puts the widgets into their empty state without touching the provider. Its caller sets the
// updating flag first, as clearing the texts raises change signals.
void DataProviderFanekWidget::clearAll()
{
    toolButtonSaveConfigFile->setEnabled(false);
    dateEdit->setDate(QDate::currentDate());
    for (QLineEdit* edit : {lineEditPropertySOLL, lineEditPropertyIST, lineEditPropertyPrefix})
        edit->clear();
    labelStatusAbw->clear();
    labelStatusAbwIntervall->clear();
    // The status details start hidden after each clearing; the Details button shows them again.
    frameStatusSettings->hide();
    treeWidget->clear();
    comboBoxConfigPathList->clear();
    textEditDescription->clear();
    tableWidgetStahlbauteileFiles->clearContents();
    lineEditSteelPartsFileDir->clear();
    setPagesEnabled(true);
}

void DataProviderFanekWidget::setPagesEnabled(bool enabled)
{
    // The tab widget's direct pages are switched, which for most tabs is the scroll area; the
    // widgets inside follow their parent.
    for (int i = 0; i < tabWidget->count(); ++i)
        tabWidget->widget(i)->setEnabled(enabled);
    frameColor->setEnabled(enabled);
    textEditDescription->setEnabled(enabled);
}

void DataProviderFanekWidget::setHeaderEnabled(bool enabled)
{
    // The progress frame holds the Cancel button, so this switches Cancel together with the
    // header's actions.
    frameHeader->setEnabled(enabled);
    frameProgress->setEnabled(enabled);
}

// --- Progress ---

void DataProviderFanekWidget::resetProgress()
{
    m_progressBar->setValue(0);
    labelProgress->setText(QStringLiteral("..."));
}

void DataProviderFanekWidget::setProgress(double fraction)
{
    // Expects a fraction from 0 to 1. The cast cuts off rather than rounds, so 0.999 shows as 99
    // and the bar is full only at 1.
    m_progressBar->setValue(static_cast<int>(fraction * 100.0));
    // The work runs in the GUI thread, so without this the bar would not repaint and a click on
    // Cancel would wait until the end. It also means that other slots may run in the middle of a
    // provider call.
    QCoreApplication::processEvents();
}

void DataProviderFanekWidget::message(const QString& text)
{
    labelProgress->setText(text);
    QCoreApplication::processEvents();
}

void DataProviderFanekWidget::error(const QString& text)
{
    // Errors and status lines share one label with ordinary messages, so each text replaces the
    // one before.
    message(text);
}

void DataProviderFanekWidget::status(const QString& text)
{
    message(text);
}

// --- The status tree ---

void DataProviderFanekWidget::setStatusRow(
    DPTreewidgetItem* row, const velmarCore::StatusDefinition* status)
{
    // Setting flags, texts and icons on a row that is already in the tree raises itemChanged. The
    // callers therefore set the updating flag before they come here.
    row->setFlags(
        Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    row->setText(0, status->name);
    QFont font = row->font(0);
    font.setPointSize(12);
    row->setFont(0, font);
    row->setCheckState(0, status->active ? Qt::Checked : Qt::Unchecked);
    // Column 5 has three looks: no icon for an inactive status, and for an active one the checked
    // or unchecked box, depending on its CSV flag.
    row->setIcon(5, status->active ? (status->csv ? iconChecked : iconUnchecked) : QIcon());
}

void DataProviderFanekWidget::setRowCells(
    DPTreewidgetItem* row, const velmarCore::DeviationInterval* interval, int priority)
{
    // The same rule holds as for status rows: the updating flag has to be set, or filling an
    // interval's cells would be read back as edits.
    row->setFlags(
        Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    row->setText(0, interval->text);
    // Written with a decimal point and one digit, the form that toFloat in itemChanged reads back.
    row->setText(1, QString::asprintf("%.1f", double(interval->trans)));
    row->setBackground(1, QBrush(interval->color, Qt::SolidPattern));
    // An interval has either a rule or a numeric bound, and an empty rule means that the bound
    // counts. A bound of 5 shows "5" and gets no priority, which the caller states as -1 and the
    // next cell shows as "_".
    row->setText(2, interval->rule.isEmpty() ? QString::number(interval->abw) : interval->rule);
    row->setText(3, priority >= 0 ? QString::number(priority) : QStringLiteral("_"));
    row->setCheckState(4, interval->active ? Qt::Checked : Qt::Unchecked);
    row->setText(5, interval->remark);
}

void DataProviderFanekWidget::showIntervalList()
{
    if (!m_provider)
        return;
    // The former value is kept and put back, because refresh calls this inside its own update;
    // setting the flag to false at the end would let the later steps of refresh count as edits.
    const bool wasUpdating = updating;
    updating = true;
    for (velmarCore::StatusDefinition* status : m_provider->getStatuses()) {
        // Given the tree as parent, the row is in the tree at once, so the cells filled afterwards
        // already raise signals.
        auto* row = new DPTreewidgetItem(treeWidget);
        row->status = status;
        setStatusRow(row, status);
        fillIntervalRows(status->intervals, row);
    }
    updating = wasUpdating;
}

// Rebuilds the interval rows under a status. Priorities count the intervals with a rule, in list
// order: for a rule, a plain bound and another rule the cells show 0, "_" and 1.
void DataProviderFanekWidget::fillIntervalRows(
    const QList<velmarCore::DeviationInterval*>& intervals, DPTreewidgetItem* row)
{
    // takeChildren detaches the old rows without freeing them, so they are deleted here.
    qDeleteAll(row->takeChildren());
    int rules = 0;
    for (velmarCore::DeviationInterval* interval : intervals) {
        auto* child = new DPTreewidgetItem(row);
        child->interval = interval;
        setRowCells(child, interval, interval->rule.isEmpty() ? -1 : rules++);
    }
}

// Writes the bound or rule and the priority of each interval anew after an edit. The numbers
// follow the status's list, while the rows keep their places in the tree, so after a move the tree
// may show 0, 2, 1 from top to bottom.
void DataProviderFanekWidget::renumberPriorities(DPTreewidgetItem* row)
{
    if (!row || !row->status)
        return;
    int rules = 0;
    for (velmarCore::DeviationInterval* interval : row->status->intervals) {
        // Rows are matched by interval pointer and not by position, because the list may have just
        // been reordered.
        for (int i = 0; i < row->childCount(); ++i) {
            auto* child = static_cast<DPTreewidgetItem*>(row->child(i));
            if (child->interval != interval)
                continue;
            // Both setText calls would otherwise come back through itemChanged and start another
            // renumbering.
            updating = true;
            child->setText(
                2, interval->rule.isEmpty() ? QString::number(interval->abw) : interval->rule);
            child->setText(
                3, interval->rule.isEmpty() ? QStringLiteral("_") : QString::number(rules));
            updating = false;
        }
        if (!interval->rule.isEmpty())
            ++rules;
    }
    markChanged();
}

// Moves an interval within its status so that it becomes the rule with the given number. Intervals
// without a rule keep their order and are not counted.
void DataProviderFanekWidget::moveIntervalToPriority(
    int priority, velmarCore::DeviationInterval* interval, DPTreewidgetItem* row)
{
    if (!row || !row->status || !row->status->intervals.contains(interval))
        return;
    QList<velmarCore::DeviationInterval*>& intervals = row->status->intervals;
    // Taken out first, so that the count below runs over the remaining rules. For rules A, B, C
    // with a plain P after A, moving C to 1 leaves A, P, B; A is number 0, P is skipped, B is
    // number 1, and C goes in before it: A, P, C, B.
    intervals.removeOne(interval);
    int number = 0;
    for (int i = 0; i < intervals.size(); ++i) {
        if (intervals.at(i)->rule.isEmpty())
            continue;
        if (number++ == priority) {
            intervals.insert(i, interval);
            return;
        }
    }
    // A number past the last rule, or a negative one, matches nothing in the loop, and the
    // interval goes to the end. This also puts the interval back into the list, from which it was
    // removed above.
    intervals.append(interval);
}

// The empty update bracket is the whole reset. Slots call it after editing names, rules, prefixes
// or keys directly in the provider's objects, since the provider is not told of such an edit
// otherwise.
void DataProviderFanekWidget::resetProviderCaches()
{
    if (!m_provider)
        return;
    m_provider->beginUpdate();
    m_provider->endUpdate();
}

void DataProviderFanekWidget::notifyTypesChanged()
{
    // Takes a fresh change number for each notice. It is needed when property names change, that
    // is after a status is renamed or copied or its keys are edited.
    if (m_provider)
        m_provider->notifyPropConsumersAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber());
}

void DataProviderFanekWidget::markChanged()
{
    // The enabled button is the record of unsaved edits: onConfigPathActivated asks about saving
    // when it is on, and saveConfigFile and clearAll switch it off.
    toolButtonSaveConfigFile->setEnabled(true);
}

QList<DPTreewidgetItem*> DataProviderFanekWidget::selectedRows() const
{
    QList<DPTreewidgetItem*> rows;
    // The cast holds because this class puts only DPTreewidgetItem rows into the tree. A plain
    // QTreeWidgetItem added to it would break this and the other casts.
    for (QTreeWidgetItem* item : treeWidget->selectedItems())
        rows.append(static_cast<DPTreewidgetItem*>(item));
    return rows;
}

// Takes an edited cell over into the status or interval behind the row. The column decides which
// member is meant, and edits that change how objects are sorted into intervals also reset the
// provider's caches.
void DataProviderFanekWidget::itemChanged(QTreeWidgetItem* item, int column)
{
    if (updating || !m_provider)
        return;
    auto* row = static_cast<DPTreewidgetItem*>(item);
    if (row->status) {
        // The name and the check box of a status both sit in column 0, so a click on the box
        // arrives here just like a rename.
        if (column != 0)
            return;
        // The comparison keeps a mere click on the check box from resetting caches and sending
        // notices for a name that did not change.
        if (row->text(0) != row->status->name) {
            row->status->name = row->text(0);
            resetProviderCaches();
            notifyTypesChanged();
        }
        row->status->active = row->checkState(0) == Qt::Checked;
        // Changing the icon raises itemChanged for this row again, so it is shielded.
        updating = true;
        row->setIcon(
            5, row->status->active ? (row->status->csv ? iconChecked : iconUnchecked) : QIcon());
        updating = false;
        markChanged();
        return;
    }
    velmarCore::DeviationInterval* interval = row->interval;
    if (!interval)
        return;
    auto* parentRow = static_cast<DPTreewidgetItem*>(row->parent());
    switch (column) {
    case 0:
        interval->text = row->text(0);
        resetProviderCaches();
        break;
    case 1: {
        // The colour is read from the cell's background, because changeColor sets the brush and
        // leaves it to this slot to store the value in the interval.
        interval->color = row->background(1).color();
        bool ok = false;
        // A text that is no number gives 0.0, and the cell is then rewritten: "abc" turns into
        // "0.0" and "0.5" stays as it is.
        const float transparency = row->text(1).toFloat(&ok);
        interval->trans = ok ? transparency : 0.0f;
        updating = true;
        row->setText(1, QString::asprintf("%.1f", double(interval->trans)));
        updating = false;
        // The material is addressed by the status prefix followed by the interval text, the same
        // name that changeColor puts together.
        if (parentRow && parentRow->status)
            m_provider->applyMaterialColor(
                parentRow->status->prefix + interval->text, interval->color, interval->trans);
        resetProviderCaches();
        break;
    }
    case 2: {
        bool ok = false;
        // A text that is an integer as a whole becomes the bound and clears the rule, so "-5"
        // gives bound -5. Other texts become the rule with bound 0, for example "<5". An emptied
        // cell leaves the rule empty too, so it counts as bound 0 and is shown as "0".
        const int bound = row->text(2).toInt(&ok, 10);
        if (ok) {
            interval->abw = bound;
            interval->rule.clear();
        } else {
            interval->abw = 0;
            interval->rule = row->text(2);
        }
        // An interval that gains or loses its rule shifts the numbers of the rules after it, so
        // the whole status is numbered again.
        renumberPriorities(parentRow);
        resetProviderCaches();
        break;
    }
    case 3:
        // Without a rule there is no priority to set; the typed number is dropped and the
        // renumbering below writes "_" back into the cell. A text that is no number counts as 0
        // and moves the rule to the front.
        if (!interval->rule.isEmpty())
            moveIntervalToPriority(row->text(3).toInt(), interval, parentRow);
        renumberPriorities(parentRow);
        if (!interval->rule.isEmpty())
            resetProviderCaches();
        break;
    case 4:
        interval->active = row->checkState(4) != Qt::Unchecked;
        break;
    case 5:
        interval->remark = row->text(5);
        break;
    default:
        break;
    }
    markChanged();
}

// The CSV flag is drawn as an icon and not as a check box, so a click has to toggle it here.
// Inactive statuses show no icon and ignore the click.
void DataProviderFanekWidget::itemClicked(QTreeWidgetItem* item, int column)
{
    auto* row = static_cast<DPTreewidgetItem*>(item);
    if (column != 5 || !row->status || !row->status->active)
        return;
    row->status->csv = !row->status->csv;
    updating = true;
    row->setIcon(5, row->status->csv ? iconChecked : iconUnchecked);
    updating = false;
}

void DataProviderFanekWidget::selectionChanged()
{
    const QList<DPTreewidgetItem*> rows = selectedRows();
    // With nothing selected the detail fields keep their last content.
    if (rows.isEmpty())
        return;
    // Null for an interval row. The fields below are then emptied and disabled, so no property
    // name can be typed without a status to take it. Filling them by setText does not raise
    // editingFinished, so statusDataChanged does not run for it.
    const velmarCore::StatusDefinition* status = rows.first()->status;
    for (QLineEdit* edit : {lineEditPropertySOLL, lineEditPropertyIST, lineEditPropertyPrefix})
        edit->setEnabled(status);
    lineEditPropertySOLL->setText(status ? status->sollKey.getName() : QString());
    lineEditPropertyIST->setText(status ? status->istKey.getName() : QString());
    // The two deviation names are the status name with a fixed suffix: a status "Montage" shows
    // "Montage-Abw" and "Montage-AbwIntervall". showMissing_SOLL_IST builds the second name in the
    // same way, so the suffixes have to agree.
    labelStatusAbw->setText(status ? status->name + QStringLiteral("-Abw") : QString());
    labelStatusAbwIntervall->setText(
        status ? status->name + QStringLiteral("-AbwIntervall") : QString());
    lineEditPropertyPrefix->setText(status ? status->prefix : QString());
}

void DataProviderFanekWidget::statusDataChanged()
{
    const QList<DPTreewidgetItem*> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (velmarCore::StatusDefinition* status = rows.first()->status) {
        // Two flags, because the effects differ: a new prefix needs just the cache reset, while a
        // new date property also changes which properties exist and has to be announced.
        bool keysChanged = false;
        bool changed = false;
        if (lineEditPropertySOLL->text() != status->sollKey.getName()) {
            // A property key carries its type with its name. Both properties are dates, so the key
            // is built anew from the typed name instead of being renamed.
            status->sollKey
                = model::PropertyTypeKey(lineEditPropertySOLL->text(), model::DataTypeDate);
            keysChanged = true;
        }
        if (lineEditPropertyIST->text() != status->istKey.getName()) {
            status->istKey
                = model::PropertyTypeKey(lineEditPropertyIST->text(), model::DataTypeDate);
            keysChanged = true;
        }
        if (lineEditPropertyPrefix->text() != status->prefix) {
            status->prefix = lineEditPropertyPrefix->text();
            changed = true;
        }
        if (changed || keysChanged)
            resetProviderCaches();
        if (keysChanged)
            notifyTypesChanged();
    }
    markChanged();
}

void DataProviderFanekWidget::addInterval()
{
    const QList<DPTreewidgetItem*> rows = selectedRows();
    // The message asks for a status, since a new interval has to hang under one.
    if (rows.isEmpty()) {
        basicGui::information(this, tr("Add Interval"), tr("Please select a Status Item!"));
        return;
    }
    const QColor colour(155, 100, 100, 255);
    for (DPTreewidgetItem* row : rows) {
        // Intervals do not nest, so selected interval rows are passed over.
        if (row->interval)
            continue;
        auto* interval = new velmarCore::DeviationInterval;
        interval->text = QStringLiteral("newInterval");
        interval->abw = 0;
        interval->color = colour;
        auto* child = new DPTreewidgetItem;
        child->interval = interval;
        updating = true;
        // The new interval starts with bound 0 and no rule, hence the -1 that shows as "_" in the
        // priority cell.
        setRowCells(child, interval, -1);
        row->addChild(child);
        updating = false;
        // The status's list takes the interval over; from here on the row and the list share the
        // same pointer.
        if (row->status)
            row->status->intervals.append(interval);
        else
            delete interval;
    }
    resetProviderCaches();
    markChanged();
}

// Removes the selected intervals together with their rows. Rows without a parent are statuses,
// which deleteStatus handles.
void DataProviderFanekWidget::removeInterval()
{
    const QList<DPTreewidgetItem*> rows = selectedRows();
    if (rows.isEmpty())
        return;
    for (DPTreewidgetItem* row : rows) {
        auto* parentRow = static_cast<DPTreewidgetItem*>(row->parent());
        if (!parentRow)
            continue;
        if (parentRow->status && row->interval) {
            // The pointer leaves the status's list before the interval is freed, so the list does
            // not keep a dead entry for the cache reset below.
            parentRow->status->intervals.removeOne(row->interval);
            delete row->interval;
        }
        // Deleting a tree item also takes it out of the tree.
        delete row;
    }
    resetProviderCaches();
    markChanged();
}

// Returns an invalid colour when the dialog is cancelled; the callers test isValid and then leave
// everything as it was. The dialog runs through the prompt service instead of its own exec.
QColor DataProviderFanekWidget::askColor(const QColor& initial)
{
    QColorDialog dialog(initial, this);
    dialog.setWindowTitle(tr("Choose Color"));
    if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted)
        return QColor();
    return dialog.selectedColor();
}

void DataProviderFanekWidget::changeColor()
{
    const QList<DPTreewidgetItem*> rows = selectedRows();
    if (rows.isEmpty() || !m_provider)
        return;
    if (!rows.first()->interval) {
        basicGui::warning(this, tr("Choose Color"), tr("The selected item is not an interval."));
        return;
    }
    // The dialog starts from the first row's colour, and the chosen colour is applied to the whole
    // selection.
    const QColor colour = askColor(rows.first()->interval->color);
    if (!colour.isValid())
        return;
    for (DPTreewidgetItem* row : rows) {
        // This change is deliberately not shielded by the updating flag: it raises itemChanged for
        // column 1, and there the colour is stored in the interval. With the flag set the cell
        // would change but the interval would keep its old colour.
        row->setBackground(1, QBrush(colour, Qt::SolidPattern));
        auto* parentRow = static_cast<DPTreewidgetItem*>(row->parent());
        if (parentRow && parentRow->status && row->interval)
            m_provider->applyMaterialColor(
                parentRow->status->prefix + row->interval->text, colour, row->interval->trans);
    }
    markChanged();
}

void DataProviderFanekWidget::createStatus()
{
    if (!m_provider)
        return;
    // The same pointer goes into the provider's list and into the new row, so edits in the tree
    // act on the listed status.
    auto* status = new velmarCore::StatusDefinition(m_provider->getNavigator(), m_provider);
    status->name = QStringLiteral("newStatus");
    status->active = true;
    m_provider->getStatuses().append(status);
    auto* row = new DPTreewidgetItem;
    row->status = status;
    // Adding and filling the row are shielded together, so a new status does not pass through
    // itemChanged.
    updating = true;
    setStatusRow(row, status);
    treeWidget->addTopLevelItem(row);
    updating = false;
    markChanged();
}

// Copies the selected statuses with their intervals. Name, prefix and both property names get the
// suffix "-neu", so "zrA-SOLL" becomes "zrA-SOLL-neu" and the copy does not share its date
// properties with the original.
void DataProviderFanekWidget::copyStatus()
{
    if (!m_provider)
        return;
    for (DPTreewidgetItem* row : selectedRows()) {
        if (!row->status)
            continue;
        velmarCore::StatusDefinition* copy = row->status->copy();
        copy->name += QStringLiteral("-neu");
        copy->prefix += QStringLiteral("-neu");
        const QString soll = row->status->sollKey.getName() + QStringLiteral("-neu");
        const QString ist = row->status->istKey.getName() + QStringLiteral("-neu");
        // Both new property names are registered as date types before the keys below refer to
        // them.
        for (const QString& name : {soll, ist})
            model::PropertyType::registerType(
                name, model::DataTypeDate, 1, QString(), true, QString());
        copy->sollKey = model::PropertyTypeKey(soll, model::DataTypeDate);
        copy->istKey = model::PropertyTypeKey(ist, model::DataTypeDate);
        m_provider->getStatuses().append(copy);
        auto* copyRow = new DPTreewidgetItem;
        copyRow->status = copy;
        updating = true;
        setStatusRow(copyRow, copy);
        treeWidget->addTopLevelItem(copyRow);
        // The copy brings its own interval list, so the child rows are built from the copy and not
        // from the source row.
        fillIntervalRows(copy->intervals, copyRow);
        updating = false;
    }
    // Sent once after the loop, when all the new property types are registered.
    notifyTypesChanged();
    markChanged();
}

void DataProviderFanekWidget::deleteStatus()
{
    if (m_provider) {
        for (DPTreewidgetItem* row : selectedRows()) {
            if (!row->status)
                continue;
            // The status is taken out of the provider's list before it is freed. The row goes
            // last, as its pointer to the status is still read for the two steps before, and its
            // interval rows go with it.
            m_provider->getStatuses().removeOne(row->status);
            delete row->status;
            delete row;
        }
    }
    markChanged();
}

void DataProviderFanekWidget::showMissing_SOLL_IST()
{
    DPTreewidgetItem* statusRow = nullptr;
    // The last status row of the selection wins; interval rows are passed over, and a selection
    // without a status ends in the warning.
    for (DPTreewidgetItem* row : selectedRows()) {
        if (row->status)
            statusRow = row;
    }
    if (!statusRow) {
        basicGui::warning(
            this, tr("Show missing values"), tr("The selected item is not an status."));
        return;
    }
    if (m_provider)
        m_provider->showMissingSollIst(
            statusRow->status->name + QStringLiteral("-AbwIntervall"), statusRow->status->name);
}

void DataProviderFanekWidget::showHideTopView()
{
    frameStatusSettings->setVisible(!frameStatusSettings->isVisible());
}

void DataProviderFanekWidget::createSelectionSets()
{
    // Cleared before the run starts, so a cancel from an earlier run does not carry over into this
    // one.
    cancelRequested = false;
    if (m_provider)
        m_provider->createSelectionSets(dateEdit->date(), this, nullptr);
}

void DataProviderFanekWidget::createSelectionSetsVisible()
{
    cancelRequested = false;
    if (m_provider)
        m_provider->createSelectionSetsVisible(dateEdit->date(), this, nullptr);
}

void DataProviderFanekWidget::releaseProject()
{
    if (m_provider)
        m_provider->releaseProject();
}

void DataProviderFanekWidget::onClearCache()
{
    resetProviderCaches();
}

// --- Configuration page ---

void DataProviderFanekWidget::paintSwatch(QFrame* frame, const QColor& colour)
{
    // The colour's name has the form "#rrggbb", so red 255, green 170, blue 0 is written as
    // "#ffaa00". An alpha value is not shown in the swatch.
    frame->setStyleSheet(
        QStringLiteral("QFrame { background: ") + colour.name() + QStringLiteral("; }"));
}

void DataProviderFanekWidget::showSettings()
{
    if (!m_provider)
        return;
    paintSwatch(frameSOLL, m_provider->getSollColor());
    paintSwatch(frameSOLLIST, m_provider->getSollIstColor());
    paintSwatch(frameEMPTY, m_provider->getEmptyColor());
}

// A cancelled dialog leaves the provider, the swatch and the Save button untouched. The other two
// colour slots follow the same order: store, paint, mark as changed.
void DataProviderFanekWidget::chooseSOLLColor()
{
    if (!m_provider)
        return;
    const QColor colour = askColor(m_provider->getSollColor());
    if (!colour.isValid())
        return;
    m_provider->setSollColor(colour);
    paintSwatch(frameSOLL, colour);
    markChanged();
}

void DataProviderFanekWidget::chooseSOLLISTColor()
{
    if (!m_provider)
        return;
    const QColor colour = askColor(m_provider->getSollIstColor());
    if (!colour.isValid())
        return;
    m_provider->setSollIstColor(colour);
    paintSwatch(frameSOLLIST, colour);
    markChanged();
}

void DataProviderFanekWidget::chooseEMPTYColor()
{
    if (!m_provider)
        return;
    const QColor colour = askColor(m_provider->getEmptyColor());
    if (!colour.isValid())
        return;
    m_provider->setEmptyColor(colour);
    paintSwatch(frameEMPTY, colour);
    markChanged();
}

void DataProviderFanekWidget::configDescriptionChanged()
{
    // Filling the text in refresh also ends up here; without the test on updating, loading a
    // configuration would mark it as changed.
    if (updating || !m_provider)
        return;
    m_provider->setDesc(textEditDescription->toPlainText());
    markChanged();
}

void DataProviderFanekWidget::saveConfigFile()
{
    if (m_provider)
        m_provider->saveConfigFiles();
    toolButtonSaveConfigFile->setEnabled(false);
}

// A path with a leading slash may be absolute or relative to the project. One that exists on disk
// is taken as it is; otherwise "/Cfg" in the project "/p/Proj" becomes "/p/Proj/Cfg". Paths
// without a leading slash come back unchanged.
QString DataProviderFanekWidget::resolveFolder(const QString& folder) const
{
    if (!folder.startsWith(QLatin1Char('/')) || QFileInfo::exists(folder) || !m_provider)
        return folder;
    return QDir(m_provider->getNavigator()->getProjectDirectory()).absolutePath() + folder;
}

// True when both configuration files exist or the user agreed to have them created, false when the
// user declined. Needs a provider; both callers have tested for one before.
bool DataProviderFanekWidget::offerMissingFiles(const QString& folder, const QString& title)
{
    const QString resolved = resolveFolder(folder);
    const QString config = resolved + QStringLiteral("/Config.TF.xml");
    const QString intervals = resolved + QStringLiteral("/IntervalList.TF.xml");
    // Collects one bracketed line per missing file, so an empty text means that both are there and
    // no question is asked.
    QString missing;
    for (const QString& file : {config, intervals}) {
        if (!QFileInfo::exists(file))
            missing += QLatin1Char('[') + file + QStringLiteral("]\n");
    }
    if (missing.isEmpty())
        return true;
    const QString text = tr("Config File(s)\n") + missing + tr("do not exist.") + QLatin1Char('\n')
        + tr("Create missing config files?");
    if (basicGui::question(this, title, text, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return false;
    m_provider->createMissingConfigFiles(config, intervals);
    return true;
}

void DataProviderFanekWidget::addConfigPath()
{
    if (!m_provider)
        return;
    const QString projectDirectory = m_provider->getNavigator()->getProjectDirectory();
    const QString current = comboBoxConfigPathList->currentText();
    // The dialog opens at the current path if that is a folder as it stands. A project-relative
    // entry such as "/Cfg" usually is not, and the project folder is used instead.
    const QString start
        = !current.isEmpty() && QFileInfo(current).isDir() ? current : projectDirectory;
    const QString chosen
        = basicGui::prompts().existingDirectory(this, tr("Choose Path to Config Files"), start);
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isDir()) {
        basicGui::warning(
            this, tr("Config Path"), tr("Directory\n[%1]\ndoes not exist.").arg(chosen));
        return;
    }
    QString stored = QDir(chosen).absolutePath();
    // Folders below the project are stored without the project part: "/p/Proj/Cfg" becomes "/Cfg",
    // which resolveFolder turns back. The test for an empty project folder matters because an
    // empty QDir stands for the working directory, whose path would be cut out instead.
    if (!projectDirectory.isEmpty())
        stored.remove(QDir(projectDirectory).absolutePath());
    comboBoxConfigPathList->addItem(stored);
    // Setting the index does not raise activated, so the configuration is loaded explicitly at the
    // end of this method.
    comboBoxConfigPathList->setCurrentIndex(
        comboBoxConfigPathList->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // The list is saved before the missing files are offered, so the path stays on it even when
    // the user declines to create them.
    m_provider->addToConfigPathList(stored);
    m_provider->writeConfigPathList();
    if (!offerMissingFiles(stored, tr("Choose Config Path")))
        return;
    m_provider->loadConfiguration(stored, m_provider->getCfgUser(), QStringList());
}

void DataProviderFanekWidget::onConfigPathActivated(const QString& text)
{
    if (!m_provider)
        return;
    // The enabled Save button means unsaved edits. Yes saves them and goes on, No goes on without
    // saving, and Cancel puts the box back on the path still in use.
    if (toolButtonSaveConfigFile->isEnabled()) {
        const QMessageBox::StandardButton answer
            = basicGui::question(this, tr("Change Config Path"), tr("Save Configuration?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            comboBoxConfigPathList->setCurrentIndex(comboBoxConfigPathList->findText(
                m_provider->getCfgPath(), Qt::MatchExactly | Qt::MatchCaseSensitive));
            return;
        }
        if (answer == QMessageBox::Yes)
            saveConfigFile();
    }
    // The text "-" stands for no folder: removeConfigPath passes it after taking a path off the
    // list. It skips the folder test and the offer to create files and goes straight to loading.
    if (text != QLatin1String("-")) {
        if (!QFileInfo(resolveFolder(text)).isDir()) {
            basicGui::warning(
                this, tr("Config Path"), tr("Directory\n[%1]\ndoes not exist.").arg(text));
            return;
        }
        // The answer is not used here, so the configuration is loaded even when the user declines
        // to create the files; addConfigPath stops in that case.
        offerMissingFiles(text, tr("Config Path"));
    }
    m_provider->loadConfiguration(text, m_provider->getCfgUser(), QStringList());
}

void DataProviderFanekWidget::removeConfigPath()
{
    if (!m_provider)
        return;
    const QString current = comboBoxConfigPathList->currentText();
    if (current.isEmpty())
        return;
    m_provider->removeFromConfigPathList(current);
    m_provider->writeConfigPathList();
    // The box is filled again from the provider's list, so entries typed or shown in brackets
    // disappear along with the removed path.
    comboBoxConfigPathList->clear();
    comboBoxConfigPathList->addItems(m_provider->getConfigPathList());
    // Runs the same way as a choice by the user, so unsaved edits are asked about before the
    // switch.
    onConfigPathActivated(QStringLiteral("-"));
}

// --- Forwarding slots ---

void DataProviderFanekWidget::onEditUrl()
{
    if (m_provider)
        m_provider->editServiceUrl();
}

void DataProviderFanekWidget::onWriteAllComponents()
{
    // The number tells the provider which components are meant: 0 for all, 1 for the visible and 2
    // for the changed ones.
    if (m_provider)
        m_provider->checkProjectExists(0);
}

void DataProviderFanekWidget::onWriteVisibleComponents()
{
    if (m_provider)
        m_provider->checkProjectExists(1);
}

void DataProviderFanekWidget::onWriteChangedComponents()
{
    if (m_provider)
        m_provider->checkProjectExists(2);
}

void DataProviderFanekWidget::onWriteImages()
{
    if (m_provider)
        m_provider->writeProjectImages();
}

void DataProviderFanekWidget::onReadComponents()
{
    if (m_provider)
        m_provider->readComponents();
}

void DataProviderFanekWidget::onReadPrecastParts()
{
    if (m_provider)
        m_provider->readPrecastParts();
}

void DataProviderFanekWidget::onCancelRequestClicked()
{
    if (m_provider)
        m_provider->cancelRequest();
}

void DataProviderFanekWidget::onCreateUserClicked()
{
    if (m_provider)
        m_provider->getUserModel().createUser();
}

void DataProviderFanekWidget::onRemoveUserClicked()
{
    // The row is -1 when the table has no current cell, and the click then does nothing.
    const int row = tableViewUsers->currentIndex().row();
    if (m_provider && row >= 0)
        m_provider->getUserModel().removeUser(row);
}

void DataProviderFanekWidget::onCreateUpdateProjectClicked()
{
    if (m_provider)
        m_provider->writeProjects(false);
}

void DataProviderFanekWidget::onLoadUsersFromStatusDB()
{
    if (m_provider)
        m_provider->loadUsersFromStatusDB();
}

void DataProviderFanekWidget::onSequenceNumbersClicked()
{
    if (m_provider)
        m_provider->generateSequenceNumbers();
}

void DataProviderFanekWidget::onReadMorwenCsv()
{
    if (!m_provider)
        return;
    domainDB::DataBaseModel* database = m_provider->getNavigator()->getDataBaseModel();
    // The database is tested before the file dialog, so nobody chooses a file that could not be
    // read in.
    if (!database || !database->isOpen()) {
        basicGui::information(this, tr("Read Morwen CSV"), tr("Please connect to database first!"));
        return;
    }
    const QString file = basicGui::prompts().openFileName(this, tr("Select Precast File"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        tr("csv Files (*.csv)"));
    if (file.isEmpty())
        return;
    // Disabled while the file is read, so a second click cannot start another read; it is enabled
    // again whatever the result. The message below appears only on success.
    pushButtonReadMorwenCsv->setEnabled(false);
    if (m_provider->readMorwenCsv(file))
        basicGui::information(
            this, tr("Read Morwen CSV"), tr("Component information successfully updated."));
    pushButtonReadMorwenCsv->setEnabled(true);
}

void DataProviderFanekWidget::onSelectSteelPartsFileDir()
{
    if (!m_provider)
        return;
    const QString current = lineEditSteelPartsFileDir->text();
    // The dialog starts at the shown folder if it still exists, else at the dialog's default
    // place.
    const QString folder = basicGui::prompts().existingDirectory(
        this, tr("Choose Path to Config Files"), QFileInfo(current).isDir() ? current : QString());
    if (folder.isEmpty())
        return;
    m_provider->setSteelPartsFolder(folder);
    onLoadStahlbauteileFiles();
}

// Lists the JSON files of the folder named in the line edit, with the date taken from the file
// name. The table is emptied first, so after a missing folder no old rows remain to be selected.
void DataProviderFanekWidget::onLoadStahlbauteileFiles()
{
    tableWidgetStahlbauteileFiles->clearContents();
    tableWidgetStahlbauteileFiles->setRowCount(0);
    const QDir folder(lineEditSteelPartsFileDir->text());
    if (lineEditSteelPartsFileDir->text().isEmpty() || !folder.exists()) {
        basicGui::warning(this, tr("Load Files"),
            tr("Steel parts files directory not exists. please change directory."));
        return;
    }
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.json")},
        QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Sorting has to be off while the cells are set; otherwise a new cell could move its row, and
    // the next cells would land in another one.
    tableWidgetStahlbauteileFiles->setSortingEnabled(false);
    tableWidgetStahlbauteileFiles->setRowCount(files.size());
    for (int row = 0; row < files.size(); ++row) {
        const QFileInfo& file = files.at(row);
        // The part up to the first hyphen is dropped, so "Halle-dd-MM-yyyy-hh-mm-ss" leaves the
        // time stamp to be parsed. Names that do not fit the pattern get an empty date cell and
        // stay in the list.
        QString stamp = file.baseName();
        if (stamp.contains(QLatin1Char('-')))
            stamp = stamp.section(QLatin1Char('-'), 1);
        const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("dd-MM-yyyy-hh-mm-ss"));
        tableWidgetStahlbauteileFiles->setItem(
            row, 0, new QTableWidgetItem(file.fileName() + QStringLiteral("   ")));
        // The trailing spaces only widen the column; onReadSteelComponents trims them off before
        // it uses the path.
        tableWidgetStahlbauteileFiles->setItem(
            row, 1, new QTableWidgetItem(file.absoluteFilePath() + QStringLiteral("   ")));
        tableWidgetStahlbauteileFiles->setItem(
            row, 2, new QTableWidgetItem(time.isValid() ? time.toString(Qt::ISODate) : QString()));
    }
    tableWidgetStahlbauteileFiles->resizeRowsToContents();
    tableWidgetStahlbauteileFiles->resizeColumnsToContents();
    // ISO dates sort by time when compared as text, so the oldest file comes first, and rows
    // without a date stand before them.
    tableWidgetStahlbauteileFiles->sortItems(2, Qt::AscendingOrder);
}

// Reads the selected files into the database and moves each one that was read into an archive
// folder. The selection and the database are tested first, so nothing is cleared or created before
// the work can start.
void DataProviderFanekWidget::onReadSteelComponents()
{
    if (!m_provider)
        return;
    QList<int> rows;
    // The selection comes as cells, three per row, so each row number is taken once.
    for (const QTableWidgetItem* item : tableWidgetStahlbauteileFiles->selectedItems()) {
        if (!rows.contains(item->row()))
            rows.append(item->row());
    }
    if (rows.isEmpty()) {
        basicGui::information(
            this, tr("Read Steel Components JSON"), tr("Please select the files"));
        return;
    }
    if (!m_provider->getOpenDatabase()) {
        basicGui::information(
            this, tr("Read Steel Components JSON"), tr("Please connect to database first!"));
        return;
    }
    textBrowserLogMorwen->clear();
    pushButtonReadStahlbauteileComponentsFiles->setEnabled(false);
    // Called before getDataDirectory below, as the archive path is built from the directory it
    // determines.
    m_provider->determineDataDirectory();
    const QString archive = m_provider->getDataDirectory()
        + QStringLiteral("/Stahlbauteile/Archived_StahlbauteileFiles");
    QDir().mkpath(archive);
    // The paths are copied out of the table before the first file is read, so the loop no longer
    // depends on rows or selection.
    QStringList paths;
    for (int row : qAsConst(rows))
        paths.append(tableWidgetStahlbauteileFiles->item(row, 1)->text().trimmed());
    for (const QString& path : qAsConst(paths)) {
        textBrowserLogMorwen->append(QString());
        // A file that could not be read stays in its folder and can be chosen again.
        if (!m_provider->readSteelComponentsFile(path))
            continue;
        const QString target = archive + QLatin1Char('/') + QFileInfo(path).fileName();
        // QFile::copy does not overwrite, so an older archived file of the same name has to go
        // first.
        if (QFileInfo::exists(target))
            QFile::remove(target);
        // The archive step is a copy followed by a removal: the source is deleted only after the
        // copy succeeded. If either step fails, the log shows a warning and the source stays where
        // it is.
        if (!QFile::copy(path, target))
            textBrowserLogMorwen->append(tr("WARNING: Error while archiving file (%1)").arg(path));
        else if (QFile::remove(path))
            textBrowserLogMorwen->append(
                tr("Successfully archived file (%1)").arg(QFileInfo(path).fileName()));
        else
            textBrowserLogMorwen->append(tr("WARNING: Error while archiving file (%1)").arg(path));
    }
    pushButtonReadStahlbauteileComponentsFiles->setEnabled(true);
    // Reading the folder again takes the archived files out of the table.
    onLoadStahlbauteileFiles();
}

// --- Imports ---

namespace {

// The quantity sheets import's log: message lines into the page's log, status lines into the
// progress label.
class V5Progress : public basic::IProgress
{
public:
    explicit V5Progress(DataProviderFanekWidget* panel)
        : m_panel(panel)
    {
    }
    // The quantity sheet import sends no fraction or error through this object that the page would
    // show, so both are dropped here.
    void setProgress(double) override { }
    void message(const QString& text) override
    {
        m_panel->v5LogBrowser()->append(text);
        // Lets the log repaint while the import holds the GUI thread; the line would otherwise
        // appear only at the end.
        QCoreApplication::processEvents();
    }
    void error(const QString&) override { }
    void status(const QString& text) override
    {
        m_panel->progressLabel()->setText(text);
        QCoreApplication::processEvents();
    }

private:
    // Not owned. The panel creates this object for one import call and outlives it.
    DataProviderFanekWidget* m_panel;
};

} // namespace

void DataProviderFanekWidget::importV5Aufmass()
{
    if (!m_provider)
        return;
    // Lives on the stack, so the pointer passed below is good for the duration of the call and no
    // longer.
    V5Progress progress(this);
    m_provider->runAufmassImport(&progress);
}

void DataProviderFanekWidget::importV5BS()
{
    if (m_provider)
        m_provider->importV5BS();
}

void DataProviderFanekWidget::importV5Btb()
{
    if (m_provider)
        m_provider->importV5Btb();
}

} // namespace velmarCoreGui
