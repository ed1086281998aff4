/*
 * Shows a project's web forms in an embedded view, framed by a header, an address bar, a debug
 * console and a footer with database controls. The home form, typed addresses, link clicks,
 * redirects and new bookmarks all lead to loadPage, which refreshes the folders the view may read
 * and then sets the URL. When the view clears its window object, the script objects are attached
 * again, but only for the program's own forms. Database buttons act on the model, and its signals
 * bring the widget up to date. Page scripts can call back into the widget itself, for instance to
 * drive the progress panel.
 */
#include "databasewebinterfacewidget.h"

#include <basicGui/desktopopener.h>

#include "webformlinks.h"
#include "webformselector.h"
#include "webformsprogresswidget.h"
#include "webformtrust.h"

#include <projectapi/navigatorprojectapi.h>

#include <navigator/navigatorproject.h>
#include <navigator/webformsmanager.h>

#include <domainDB/databasemodel.h>

#include <domainBim/projectlifecycleinfo.h>

#include <modelGui/exportpreviewwidget.h>
#include <modelGui/webviewwrapperwidget.h>

#include <basicGui/printwidget.h>
#include <basicGui/promptservice.h>
#include <basicGui/textbrowserprogress.h>

#include <basic/textutils.h>
#include <basic/velmarsensor.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>

namespace velmarCoreGui {

namespace {

// Placeholder for a console without output. buildForm, reloadPage and _clearDebugOutput all set
// it, so an emptied console looks the same whichever way it was emptied.
const QString EmptyConsole = QStringLiteral("...");

// Makes a flat button of fixed size, 24 by 24 unless told otherwise, owned by its parent. An empty
// icon path leaves the button without an icon, as for the save-picture button.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& icon,
    const QString& toolTip, const QSize& size = QSize(24, 24))
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFixedSize(size);
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    button->setToolTip(toolTip);
    return button;
}

// The object name matters beyond lookup: callers pass style sheets with selectors such as
// "#frameHeader", which match only a widget of that name. Renaming a frame without changing its
// selector drops its styling, while the selector keeps the style from spreading to child widgets.
QFrame* frame(QWidget* parent, const char* name, const QString& styleSheet)
{
    auto* made = new QFrame(parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setStyleSheet(styleSheet);
    return made;
}

} // namespace

// The order counts. buildForm comes first because the connections below use the widgets it
// creates, and the console sink and view handlers are in place before the first page is loaded at
// the end. The project must not be null, as it is used without a check.
DataBaseWebInterfaceWidget::DataBaseWebInterfaceWidget(
    velmarCore::NavigatorProject* project, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_project(project)
{
    buildForm();
    connect(m_toolButtonImmediateUpdate, &QToolButton::clicked, this,
        &DataBaseWebInterfaceWidget::onImmediateUpdateClicked);
    connect(m_toolButtonHome, &QToolButton::clicked, this, &DataBaseWebInterfaceWidget::reloadPage);
    connect(m_toolButtonReloadPageBottom, &QToolButton::clicked, this,
        &DataBaseWebInterfaceWidget::reloadPage);
    // Created without a parent, so the unique_ptr is its only owner. The preview below is a child
    // of this widget instead and is deleted by Qt.
    m_printPanel = std::make_unique<basicGui::PrintWidget>(nullptr, Qt::Popup);
    m_templatePreview = new modelGui::ExportPreviewWidget(
        nullptr, this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    connect(m_printMenu, &QMenu::triggered, this, &DataBaseWebInterfaceWidget::onMenuItemTriggered);
    connect(m_toolButtonPrintView, &QToolButton::clicked, this,
        &DataBaseWebInterfaceWidget::showPrintTools);
    connect(m_printPanel.get(), qOverload<QPrinter*>(&basicGui::PrintWidget::printDocument), this,
        &DataBaseWebInterfaceWidget::printPreview);
    connect(m_toolButtonSavePicture, &QToolButton::clicked, this,
        &DataBaseWebInterfaceWidget::savePicture);
    connect(
        m_toolButtonConsole, &QToolButton::clicked, this, &DataBaseWebInterfaceWidget::showConsole);

    // Collapses the console and unchecks its button together. The address bar is hidden next and
    // comes back only through showNavigation or toggleNavigation.
    showConsole(false);
    m_frameURL->hide();
    m_toolButtonBookmarks->setSources(&m_project->getWebFormsManager(), this);
    // The callback holds a bare this pointer, so the destructor has to take it back from the
    // manager.
    m_project->getWebFormsManager().setObserver([this] { updateHomeToolTip(); });

    m_webView->setConsoleWidget(m_textBrowserDebugConsole);
    m_webView->setTitleChangedHandler([this](const QString& title) { showPageTitle(title); });
    m_webView->setLoadFinishedHandler([this](bool ok) { onPageLoadFinished(ok); });
    // Objects put into a page's window are gone once the next page gets its own, so they are added
    // from this handler each time and not once here.
    m_webView->addWindowObjectClearedHandler([this] { exposeScriptObjects(); });
    m_webView->setLinkClickedHandler([this](const QUrl& url) { handleLinkClicked(url); });
    m_webView->setUrlChangedHandler([this](const QUrl& url) { handleUrlChanged(url); });

    connect(
        m_lineEditURL, &QLineEdit::returnPressed, this, &DataBaseWebInterfaceWidget::onUrlEntered);
    // Link handling and the script interface both report through this sink, so it has to exist
    // before any page is loaded.
    m_consoleProgress = std::make_unique<basicGui::TextBrowserProgress>(m_textBrowserDebugConsole);
    // A project may have no database model. Then none of the model's signals are connected, and
    // processUpdate and setImmediateUpdate do nothing.
    m_databaseModel = m_project->getDataBaseModel();

    connect(m_toolButtonUpdateFromDatabase, &QToolButton::clicked, this,
        &DataBaseWebInterfaceWidget::processUpdate);
    if (m_databaseModel) {
        connect(m_databaseModel, &model::BaseDbModel::sigChangeLock, this,
            &DataBaseWebInterfaceWidget::lockTable);
        connect(m_databaseModel, &model::BaseDbModel::sigUpdateFinished, this,
            &DataBaseWebInterfaceWidget::onDbUpdateFinished);
        // Called by hand to take over the state the model already has, since its signal reports
        // later changes only. If immediate update is already on, this also reloads the model once.
        onImmediateUpdateChanged(m_databaseModel->isImmediateUpdate());
        connect(m_databaseModel, &model::BaseDbModel::sigImmediateUpdateChanged, this,
            &DataBaseWebInterfaceWidget::onImmediateUpdateChanged);
    }

    connect(m_project, &domainBim::BimProject::projectOpened, this,
        &DataBaseWebInterfaceWidget::onProjectOpened);
    connect(m_project, &domainBim::BimProject::projectCreated, this,
        &DataBaseWebInterfaceWidget::onProjectOpened);
    connect(m_project, &domainBim::BimProject::projectClosed, this,
        &DataBaseWebInterfaceWidget::onProjectClosed);
    connect(m_toolButtonAddBookmark, &QToolButton::clicked, this,
        &DataBaseWebInterfaceWidget::onAddBookmarkClicked);
    m_textBrowserDebugConsole->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_textBrowserDebugConsole, &QWidget::customContextMenuRequested, this,
        &DataBaseWebInterfaceWidget::_onContextMenuRequested_DebugOutput);
    updateAllowedFolders();
    // A view made while a project is open shows that project's forms at once.
    if (m_project->hasProjectContent()) {
        reloadPage();
        showNavigation(m_project->getWebFormsManager().sourceCount() > 1);
    }
}

// The project has to outlive this widget, because its forms manager is used here. Clearing the
// observer keeps the manager from calling into a destroyed object.
DataBaseWebInterfaceWidget::~DataBaseWebInterfaceWidget()
{
    m_project->getWebFormsManager().setObserver(nullptr);
    // The API reports into the console sink: it goes first.
    m_scriptApi.reset();
}

// Builds the widgets without connecting them; the constructor does that. The grid has four rows:
// header 0, address bar 1, the splitter with page and console 2, footer 3. Members holding icon
// paths are read here, so they need their values beforehand.
void DataBaseWebInterfaceWidget::buildForm()
{
    setObjectName(QStringLiteral("DataBaseWebInterfaceWidget"));
    resize(777, 820);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_frameHeader = frame(this, "frameHeader",
        QStringLiteral("#frameHeader { background: #ffffff; border: none; "
                       "border-bottom: 1px solid #c0c0c0; }"));
    m_frameHeader->setFixedHeight(48);
    auto* header = new QHBoxLayout(m_frameHeader);
    auto* headerIcon = new QLabel(m_frameHeader);
    headerIcon->setObjectName(QStringLiteral("labelHeaderIcon"));
    headerIcon->setFixedSize(32, 32);
    headerIcon->setPixmap(
        QPixmap(QStringLiteral(":/navigation/Resources/navigation/form_32x32.png")));
    m_labelHeaderTitle = new QLabel(m_frameHeader);
    m_labelHeaderTitle->setObjectName(QStringLiteral("labelHeaderTitle"));
    QFont bold = m_labelHeaderTitle->font();
    bold.setBold(true);
    m_labelHeaderTitle->setFont(bold);
    header->addWidget(headerIcon);
    header->addWidget(m_labelHeaderTitle);
    header->addStretch();
    m_toolButtonPrintView = toolButton(m_frameHeader, "toolButtonPrintView",
        QStringLiteral(":/print/Resources/print/printer_32x32.png"),
        tr("Print Document, Export to PDF"), QSize(36, 36));
    m_toolButtonPrintView->setIconSize(QSize(32, 32));
    header->addWidget(m_toolButtonPrintView);
    header->addStretch();
    grid->addWidget(m_frameHeader, 0, 0);

    m_frameURL = frame(this, "frameURL",
        QStringLiteral("#frameURL { background: #ffffff; border-bottom: 1px solid #c0c0c0; }"));
    auto* urlRow = new QHBoxLayout(m_frameURL);
    m_toolButtonHome = toolButton(m_frameURL, "toolButtonHome",
        QStringLiteral(":/navigation/Resources/navigation/home_32x32.png"),
        QStringLiteral("<b>%1</b>").arg(tr("Open Start Page")));
    m_lineEditURL = new QLineEdit(m_frameURL);
    m_lineEditURL->setObjectName(QStringLiteral("lineEditURL"));
    m_lineEditURL->setFrame(false);
    m_lineEditURL->setMinimumHeight(32);
    m_lineEditURL->setPlaceholderText(tr("URL"));
    m_toolButtonAddBookmark = toolButton(m_frameURL, "toolButtonAddBookmark",
        QStringLiteral(":/addremove/Resources/addremove/add_green_16x16.png"),
        tr("Add current URL to Bookmarks"));
    // Starts without content; the constructor hands it the forms manager through setSources.
    m_toolButtonBookmarks = new WebFormSelector(m_frameURL);
    m_toolButtonBookmarks->setObjectName(QStringLiteral("toolButtonBookmarks"));
    m_toolButtonBookmarks->setAutoRaise(true);
    m_toolButtonBookmarks->setFixedSize(24, 24);
    m_toolButtonBookmarks->setIcon(
        QIcon(QStringLiteral(":/search/Resources/search/book_bookmark_popup_16x16.png")));
    m_toolButtonBookmarks->setToolTip(tr("Bookmarks"));
    urlRow->addWidget(m_toolButtonHome);
    urlRow->addWidget(m_lineEditURL);
    urlRow->addWidget(m_toolButtonAddBookmark);
    urlRow->addWidget(m_toolButtonBookmarks);
    grid->addWidget(m_frameURL, 1, 0);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setHandleWidth(5);
    auto* frameWebView = frame(m_splitter, "frameWebView", QString());
    frameWebView->setMinimumHeight(50);
    auto* webLayout = new QGridLayout(frameWebView);
    webLayout->setContentsMargins(0, 0, 0, 0);
    m_webView = new modelGui::WebViewWrapperWidget(frameWebView);
    webLayout->addWidget(m_webView, 0, 0);
    m_frameDebugConsole = frame(m_splitter, "frameDebugConsole", QString());
    auto* consoleLayout = new QGridLayout(m_frameDebugConsole);
    consoleLayout->setContentsMargins(0, 0, 0, 0);
    m_textBrowserDebugConsole = new QTextBrowser(m_frameDebugConsole);
    m_textBrowserDebugConsole->setObjectName(QStringLiteral("textBrowserDebugConsole"));
    m_textBrowserDebugConsole->setStyleSheet(
        QStringLiteral("background: #666666; color: #00ffff;"));
    m_textBrowserDebugConsole->setPlainText(EmptyConsole);
    consoleLayout->addWidget(m_textBrowserDebugConsole, 0, 0);
    // Order of adding is order from top to bottom in the vertical splitter: page above, console
    // below.
    m_splitter->addWidget(frameWebView);
    m_splitter->addWidget(m_frameDebugConsole);
    grid->addWidget(m_splitter, 2, 0);

    m_frameFooter = frame(this, "frameFooter",
        QStringLiteral("#frameFooter { background: #ffffff; border-top: 1px dotted #c0c0c0; }"));
    m_frameFooter->setMinimumHeight(36);
    auto* footer = new QHBoxLayout(m_frameFooter);
    m_toolButtonConsole = toolButton(m_frameFooter, "toolButtonConsole",
        QStringLiteral(":/core/Resources/console_32x32.png"), QString());
    m_toolButtonConsole->setCheckable(true);
    m_labelFooter = new QLabel(tr("Database:"), m_frameFooter);
    m_labelFooter->setObjectName(QStringLiteral("labelFooter"));
    // Built without the helper because the helper fixes both width and height. This button and the
    // next carry text, and the Update button fixes only its height so that its width can follow
    // the label.
    m_toolButtonImmediateUpdate = new QToolButton(m_frameFooter);
    m_toolButtonImmediateUpdate->setObjectName(QStringLiteral("toolButtonImmediateUpdate"));
    m_toolButtonImmediateUpdate->setAutoRaise(true);
    m_toolButtonImmediateUpdate->setCheckable(true);
    m_toolButtonImmediateUpdate->setText(tr("Immediate Update"));
    m_toolButtonImmediateUpdate->setToolTip(tr("Update Form immediately"));
    m_toolButtonImmediateUpdate->setIcon(QIcon(m_unlockedIcon));
    m_toolButtonUpdateFromDatabase = new QToolButton(m_frameFooter);
    m_toolButtonUpdateFromDatabase->setObjectName(QStringLiteral("toolButtonUpdateFromDatabase"));
    m_toolButtonUpdateFromDatabase->setAutoRaise(true);
    m_toolButtonUpdateFromDatabase->setFixedHeight(24);
    m_toolButtonUpdateFromDatabase->setIcon(
        QIcon(QStringLiteral(":/create/Resources/create/arrow_circle2_16x16.png")));
    m_toolButtonUpdateFromDatabase->setIconSize(QSize(24, 24));
    m_toolButtonUpdateFromDatabase->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolButtonUpdateFromDatabase->setText(tr("Update"));
    m_toolButtonUpdateFromDatabase->setToolTip(tr("Update Form from Database"));
    m_toolButtonSavePicture
        = toolButton(m_frameFooter, "toolButtonSavePicture", QString(), QString());
    m_toolButtonSavePicture->hide();
    m_toolButtonReloadPageBottom = toolButton(m_frameFooter, "toolButtonReloadPageBottom",
        QStringLiteral(":/navigation/Resources/navigation/home_16x16.png"), QString());
    m_toolButtonReloadPageBottom->hide();
    m_toolButtonPrintByTemplate = toolButton(m_frameFooter, "toolButtonPrintByTemplate",
        QStringLiteral(":/print/Resources/print/printer_32x32.png"), QString());
    m_toolButtonPrintByTemplate->setIconSize(QSize(16, 16));
    // A press opens the menu at once, so choices arrive through the menu's triggered signal and
    // not through a click on the button.
    m_toolButtonPrintByTemplate->setPopupMode(QToolButton::InstantPopup);
    m_printMenu = new QMenu(m_toolButtonPrintByTemplate);
    m_toolButtonPrintByTemplate->setMenu(m_printMenu);
    footer->addWidget(m_toolButtonSavePicture);
    footer->addWidget(m_toolButtonReloadPageBottom);
    footer->addWidget(m_toolButtonPrintByTemplate);
    footer->addWidget(m_toolButtonConsole);
    footer->addStretch();
    footer->addWidget(m_labelFooter);
    footer->addWidget(m_toolButtonImmediateUpdate);
    footer->addWidget(m_toolButtonUpdateFromDatabase);
    grid->addWidget(m_frameFooter, 3, 0);
}

// Switches an already built widget to a touch-friendly look. The icon paths are replaced as well
// as the current icon, because onImmediateUpdateChanged picks from those members at every change
// and would otherwise bring the old icons back.
void DataBaseWebInterfaceWidget::setupIcons(QObject* eventFilter, const QString& footerStyleSheet)
{
    m_unlockedIcon = QStringLiteral(":/velmarZenta/Resources/lock_open_32x32.png");
    m_lockedIcon = QStringLiteral(":/velmarZenta/Resources/lock_32x32.png");
    m_frameFooter->setMinimumHeight(38);
    m_frameFooter->setStyleSheet(footerStyleSheet);
    m_labelFooter->hide();
    m_toolButtonUpdateFromDatabase->setFont(QFont(QStringLiteral("Swis721 Lt BT"), 14));
    m_toolButtonUpdateFromDatabase->setIcon(
        QIcon(QStringLiteral(":/velmarZenta/Resources/refresh_32x32.png")));
    m_toolButtonUpdateFromDatabase->setEnabled(true);
    m_toolButtonConsole->hide();
    m_toolButtonImmediateUpdate->setChecked(false);
    m_toolButtonImmediateUpdate->setIcon(QIcon(m_unlockedIcon));
    m_webView->enableTouch(eventFilter);
}

QString DataBaseWebInterfaceWidget::projectDirectory() const
{
    return m_project->getProjectDirectory();
}

// Runs for every new window object and builds a fresh script interface for it. The page reaches
// this widget under the name velmarQuon, so renaming either exposed name or a method that forms
// call breaks those forms.
void DataBaseWebInterfaceWidget::exposeScriptObjects()
{
    // The page now being loaded; a page outside the program's own gets no script objects.
    if (!isProgramForm(m_webView->url(), projectDirectory(), m_project->getWebFormsManager())) {
        // Dropping the interface also stops the simulation events, since both delegate methods
        // check this pointer before they emit.
        m_scriptApi.reset();
        return;
    }
    auto api = std::make_unique<velmarCore::NavigatorProjectAPI>(m_project);
    // The program's own forms may start programs, open links and show file dialogs.
    api->setTrusted(true);
    api->setProgress(m_consoleProgress.get());
    m_webView->addToJavaScriptWindowObject(QStringLiteral("velmarAPI"), api.get());
    m_webView->addToJavaScriptWindowObject(QStringLiteral("velmarQuon"), this);
    if (basic::VelmarSensor* sensor = m_project->getSensor())
        m_webView->addToJavaScriptWindowObject(QStringLiteral("velmarSensor"), sensor);
    // The previous interface is destroyed only here, after the new one has been registered with
    // the view. Until this point the local pointer owns the new one.
    m_scriptApi = std::move(api);
}

void DataBaseWebInterfaceWidget::updateAllowedFolders()
{
    m_webView->setAllowedFolders(formFolders(projectDirectory(), m_project->getWebFormsManager()));
}

// Sets the folders before the URL, so that the load already runs under the new list. New code that
// opens a page should go through here and not call setUrl on the view directly.
void DataBaseWebInterfaceWidget::loadPage(const QUrl& url)
{
    // The sources and the project folder may have changed since the last load.
    updateAllowedFolders();
    m_webView->setUrl(url);
}

// decideLink sorts a click into three cases. A refused link only leaves a line in the console, a
// link for the desktop goes to the system and warns on a negative result, and the rest load in
// this view. While a write-back is running, a click of the last kind is dropped without a message
// and is not repeated later.
void DataBaseWebInterfaceWidget::handleLinkClicked(const QUrl& url)
{
    const LinkDecision decision = decideLink(url, projectDirectory(), m_externalSuffixes);
    switch (decision.action) {
    case LinkDecision::Refuse:
        m_consoleProgress->error(
            tr("The link '%1' leads outside the project folder.").arg(url.toString()));
        return;
    case LinkDecision::OpenOnDesktop:
        if (basicGui::openOnDesktop(decision.url) < 0)
            basicGui::warning(this, tr("Open Link"),
                tr("URL '%1' could not be opened.").arg(decision.url.toString()));
        return;
    case LinkDecision::LoadInPage:
        // A click during a write-back would reload the page under it.
        if (!m_writingBack)
            loadPage(decision.url);
        return;
    }
}

// Shows the new address, then applies the first redirect whose prefix matches. With "old/" mapped
// to "new/", the address "old/a.html" becomes "new/a.html"; what follows the prefix is kept.
// Redirects are tried in the order they were added, so an earlier short prefix wins over a later,
// longer one.
void DataBaseWebInterfaceWidget::handleUrlChanged(const QUrl& url)
{
    const QString text = url.toString();
    m_lineEditURL->setText(text);
    for (const QPair<QString, QString>& redirect : m_urlRedirects) {
        if (!text.startsWith(redirect.first))
            continue;
        QString target = text;
        // The prefix is known to stand at position 0, so just that first occurrence is replaced
        // and a repeat further along stays. Mapping "old/" to "old/v2/" gives a target that
        // matches again, so that entry is skipped and the next one is tried.
        target.replace(target.indexOf(redirect.first), redirect.first.size(), redirect.second);
        // A replacement that starts with its own prefix again would redirect for ever.
        if (target.startsWith(redirect.first))
            continue;
        // Halts the load of the original address before the replacement starts. loadUrl then
        // overwrites the address shown above.
        m_webView->stop();
        loadUrl(target);
        return;
    }
}

// The label gets rich text, so the title is escaped; a page title containing markup is shown as
// plain characters. An empty title falls back to a general word.
void DataBaseWebInterfaceWidget::showPageTitle(const QString& title)
{
    m_labelHeaderTitle->setText(QStringLiteral("<html><head/><body><p>%1</p></body></html>")
                                    .arg(title.isEmpty() ? tr("Form") : title.toHtmlEscaped()));
}

void DataBaseWebInterfaceWidget::updateHomeToolTip()
{
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a "%2" inside the first value would be taken for a place to fill.
    m_toolButtonHome->setToolTip(
        QStringLiteral("<b>%1</b><br>(%2)")
            .arg(tr("Open Start Page"),
                m_project->getWebFormsManager().resolveHomeForm().toHtmlEscaped()));
}

void DataBaseWebInterfaceWidget::setFooterVisible(bool visible)
{
    m_frameFooter->setVisible(visible);
}

void DataBaseWebInterfaceWidget::setHeaderVisible(bool visible)
{
    m_frameHeader->setVisible(visible);
}

void DataBaseWebInterfaceWidget::showNavigation(bool visible)
{
    m_frameURL->setVisible(visible);
}

// Serves as the button's click handler and is also called from code, so it sets the checked state
// itself. setChecked does not emit clicked, so this does not call itself again.
void DataBaseWebInterfaceWidget::showConsole(bool visible)
{
    m_toolButtonConsole->setChecked(visible);
    m_frameDebugConsole->setMaximumWidth(visible ? 3000 : 0);
    m_frameDebugConsole->setVisible(visible);
}

double DataBaseWebInterfaceWidget::getLogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the usual 96 dots per inch are assumed.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

void DataBaseWebInterfaceWidget::processUpdate()
{
    if (m_databaseModel)
        m_databaseModel->reload();
}

void DataBaseWebInterfaceWidget::setImmediateUpdate(bool immediate)
{
    if (m_databaseModel)
        m_databaseModel->setImmediateUpdate(immediate);
}

// Brings the buttons in line with the model. Manual update is disabled while updates are
// immediate, and switching them on reloads once so that the form starts from current data. Setting
// the check mark emits no click, so the change is not sent back to the model.
void DataBaseWebInterfaceWidget::onImmediateUpdateChanged(bool immediate)
{
    m_toolButtonUpdateFromDatabase->setEnabled(!immediate);
    m_toolButtonImmediateUpdate->setChecked(immediate);
    m_toolButtonImmediateUpdate->setIcon(QIcon(immediate ? m_lockedIcon : m_unlockedIcon));
    if (immediate && m_databaseModel)
        m_databaseModel->reload();
}

// The button has already toggled when this runs, so its checked state is the wanted one. Only the
// model is told here; the icon and the Update button follow from the model's own signal.
void DataBaseWebInterfaceWidget::onImmediateUpdateClicked()
{
    setImmediateUpdate(m_toolButtonImmediateUpdate->isChecked());
}

// Returns to the home form, which is resolved anew each time. There are three outcomes: no home
// form shows a grey placeholder, an existing file is loaded as a local URL, and anything else is
// treated as an address. The console is emptied, whichever applies.
void DataBaseWebInterfaceWidget::reloadPage()
{
    m_textBrowserDebugConsole->setPlainText(EmptyConsole);
    // Ends a progress display the old page may have left open, which would otherwise keep the view
    // and header disabled for the new page.
    hideProgress();
    const QString home = m_project->getWebFormsManager().resolveHomeForm();
    if (home.isEmpty()) {
        m_webView->setHtml(QStringLiteral("<html><head></head><body><p>"
                                          "<span style=\" font-family:'Arial'; font-size:12pt; "
                                          "color:#d5d5d5;\">")
            + tr("(No DbInputForm.html)") + QStringLiteral("</span></p></body></html>"));
    } else if (QFileInfo(home).isFile()) {
        clearMemoryCaches();
        loadPage(QUrl::fromLocalFile(QFileInfo(home).absoluteFilePath()));
    } else {
        loadUrl(home);
    }
}

// Text that gives no valid URL leaves the current page, the address field and the bars as they
// were, though the caches are already cleared by then. Otherwise header and footer are shown
// again, even if they had been hidden.
void DataBaseWebInterfaceWidget::loadUrl(const QString& url)
{
    clearMemoryCaches();
    if (!urlFromText(url).isValid())
        return;
    m_lineEditURL->setText(url);
    m_frameHeader->show();
    m_frameFooter->show();
    loadPage(urlFromText(m_lineEditURL->text()));
}

void DataBaseWebInterfaceWidget::onUrlEntered()
{
    m_frameHeader->show();
    m_frameFooter->show();
    loadPage(urlFromText(m_lineEditURL->text()));
}

void DataBaseWebInterfaceWidget::addSuffix(const QString& suffix)
{
    m_externalSuffixes.append(suffix);
}

void DataBaseWebInterfaceWidget::resetSuffixList()
{
    m_externalSuffixes.clear();
}

void DataBaseWebInterfaceWidget::clearHistory()
{
    m_webView->clearHistory();
}

// Keeps one entry for each original prefix: a second call with the same prefix replaces the target
// in place, so its position in the matching order stays. Prefixes are compared exactly, including
// case. The entries take effect in handleUrlChanged, not here.
void DataBaseWebInterfaceWidget::redirectUrl(const QString& originalUrl, const QString& redirectUrl)
{
    for (QPair<QString, QString>& redirect : m_urlRedirects)
        if (redirect.first == originalUrl) {
            redirect.second = redirectUrl;
            return;
        }
    m_urlRedirects.append({originalUrl, redirectUrl});
}

double DataBaseWebInterfaceWidget::getZoomFactor()
{
    return m_webView->zoomFactor();
}

void DataBaseWebInterfaceWidget::setZoomFactor(double factor)
{
    m_webView->setZoomFactor(factor);
}

// Creates the panel on first use and reuses it afterwards. Options that are left out count as log,
// bar and label shown, close button hidden and title empty, so an earlier call's settings do not
// carry over.
void DataBaseWebInterfaceWidget::showProgress(const QVariantMap& options)
{
    if (!m_progressPanel) {
        m_progressPanel = new WebFormsProgressWidget(this);
        // The string-based connection is looked up at run time: hideProgress must remain a slot of
        // that name without arguments, or closing stops working with no compile error.
        m_progressPanel->connectClose(this, SLOT(hideProgress()));
    }
    m_progressPanel->setLogVisible(options.value(QStringLiteral("text"), true).toBool());
    m_progressPanel->setBarVisible(options.value(QStringLiteral("bar"), true).toBool());
    m_progressPanel->setLabelVisible(options.value(QStringLiteral("label"), true).toBool());
    m_progressPanel->setCloseButtonVisible(
        options.value(QStringLiteral("closeButton"), false).toBool());
    m_progressPanel->setTitle(options.value(QStringLiteral("title")).toString());
    // The size has to be settled before the panel is centred from it. For a view 800 wide and a
    // panel 300 wide, x is (800 - 300) / 2 = 250.
    m_progressPanel->adjustSize();
    m_progressPanel->move((m_webView->width() - m_progressPanel->width()) / 2,
        (m_webView->height() - m_progressPanel->height()) / 2);
    m_progressPanel->show();
    m_progressPanel->raise();
    m_progressPanel->adjustSize();
    // Blocks the page and the header until hideProgress runs. Without a close button the user
    // cannot end this from the panel, so whoever opened it has to call hideProgress; a call to
    // reloadPage does so too.
    m_webView->setEnabled(false);
    m_frameHeader->setEnabled(false);
}

// Enables the view and header even if no panel was ever made, so it can be called at any time and
// more than once.
void DataBaseWebInterfaceWidget::hideProgress()
{
    if (m_progressPanel) {
        m_progressPanel->hide();
        m_progressPanel->reset();
    }
    m_webView->setEnabled(true);
    m_frameHeader->setEnabled(true);
}

void DataBaseWebInterfaceWidget::clearProgressMessage()
{
    if (!m_progressPanel)
        return;
    m_progressPanel->clearMessages();
    processEvents();
}

// Ignored until showProgress has created the panel. A hidden panel still takes the text, because
// only its existence is checked.
void DataBaseWebInterfaceWidget::showProgressMessage(const QString& text)
{
    if (!m_progressPanel)
        return;
    m_progressPanel->appendMessage(text);
    // Lets the window repaint while a long script is still running. Other pending events are
    // handled as well, so clicks and slots may run before this call returns.
    processEvents();
}

void DataBaseWebInterfaceWidget::showProgressMessageLabel(const QString& text)
{
    if (!m_progressPanel)
        return;
    m_progressPanel->setLabelText(text);
    processEvents();
}

void DataBaseWebInterfaceWidget::showProgressValue(double fraction)
{
    if (!m_progressPanel)
        return;
    m_progressPanel->setValue(fraction);
    processEvents();
}

void DataBaseWebInterfaceWidget::showProgressMessageConsole(const QString& text)
{
    m_textBrowserDebugConsole->append(text);
    processEvents();
}

// Returns 0 if no panel was ever created, 1 while it is shown and 2 once it is hidden. isHidden
// looks at the panel's own state, so the result stays 1 when only the surrounding window is out of
// sight.
int DataBaseWebInterfaceWidget::getProgressState()
{
    if (!m_progressPanel)
        return 0;
    return m_progressPanel->isHidden() ? 2 : 1;
}

void DataBaseWebInterfaceWidget::processEvents()
{
    QCoreApplication::processEvents();
}

void DataBaseWebInterfaceWidget::enableInterruptJavaScriptMsg(bool enable)
{
    m_webView->setAskToInterruptScripts(enable);
}

// Calls a static function of the view class, so the effect is not tied to this widget's own view.
void DataBaseWebInterfaceWidget::clearMemoryCaches()
{
    modelGui::WebViewWrapperWidget::clearMemoryCaches();
}

void DataBaseWebInterfaceWidget::disableObjectCache()
{
    modelGui::WebViewWrapperWidget::disableObjectCache();
}

// An event that comes while the page has no script interface is dropped and not kept for a later
// page. The same holds for the date change below.
void DataBaseWebInterfaceWidget::delegateSimulationActivated(bool active)
{
    if (m_scriptApi)
        m_scriptApi->emitSimulationActivated(active);
}

void DataBaseWebInterfaceWidget::delegateSimulationDateChanged(const QDateTime& date)
{
    if (m_scriptApi)
        m_scriptApi->emitSimulationDateChanged(date);
}

// Suggests a name in three steps: the one already stored for this address, the title of the page
// on show, then a general text. The user can still change it in the prompt.
void DataBaseWebInterfaceWidget::onAddBookmarkClicked()
{
    const QString url = m_lineEditURL->text();
    QString name = m_project->getWebFormsManager().bookmarkName(url);
    if (name.isEmpty())
        name = m_webView->title();
    if (name.isEmpty())
        name = tr("WebForm Bookmark");
    addBookmarkWithPrompt(url, name);
}

void DataBaseWebInterfaceWidget::addBookmarkWithPrompt(const QString& url, const QString& name)
{
    if (url.isEmpty())
        return;
    bool ok = false;
    // Worked out once, so that the text the user reads and the step taken after the prompt rest on
    // the same answer.
    const bool trustable = canBeTrusted(urlFromText(url));
    const QString label = tr("Enter a bookmark name for this URL:") + QStringLiteral("<br><br><b>")
        + basic::elideMiddle(url, 50).toHtmlEscaped() + QStringLiteral("</b><br><br>")
        + (trustable ? tr("Pages from this address will be able to use the program's script "
                          "interface: add only addresses you trust.")
                     : tr("Pages from this address will not be able to use the program's script "
                          "interface: only local files and https addresses can be trusted."));
    const QString chosen = basicGui::prompts().text(this, tr("WebForm Bookmark"), label, name, &ok);
    if (!ok || chosen.isEmpty())
        return;
    // The bookmark is stored for any address. What canBeTrusted returned decides only whether
    // confirmSource is asked and the page loaded.
    m_project->getWebFormsManager().setBookmark(url, chosen);
    // Adding it here is the user's word for the address, kept with the user, not the project.
    // The page loads again, now with what a trusted page gets.
    if (trustable && confirmSource(url))
        loadPage(urlFromText(url));
}

// Handles both opening and creating a project. The address bar appears only if there is a choice:
// with one source it is hidden, with two it is shown.
void DataBaseWebInterfaceWidget::onProjectOpened(const domainBim::ProjectOpenedInfo&)
{
    reloadPage();
    showNavigation(m_project->getWebFormsManager().sourceCount() > 1);
}

// Forms can hide the header and footer, so both are brought back before the page is replaced.
void DataBaseWebInterfaceWidget::onProjectClosed(const domainBim::ProjectClosedInfo&)
{
    m_frameFooter->show();
    m_frameHeader->show();
    reloadPage();
    showNavigation(m_project->getWebFormsManager().sourceCount() > 1);
}

void DataBaseWebInterfaceWidget::toggleNavigation()
{
    // Asks whether the bar would be visible within this widget. isVisible would be false whenever
    // the widget itself is hidden, and toggling would then always turn the bar on.
    m_frameURL->setVisible(!m_frameURL->isVisibleTo(this));
}

void DataBaseWebInterfaceWidget::_clearDebugOutput()
{
    m_textBrowserDebugConsole->setPlainText(EmptyConsole);
}

void DataBaseWebInterfaceWidget::_onContextMenuRequested_DebugOutput(const QPoint& point)
{
    // The caller owns the standard menu, hence the unique_ptr. exec returns only when the menu
    // closes, so the menu lives long enough for the chosen action.
    std::unique_ptr<QMenu> menu(m_textBrowserDebugConsole->createStandardContextMenu());
    menu->addSeparator();
    menu->addAction(tr("Clear"), this, &DataBaseWebInterfaceWidget::_clearDebugOutput);
    menu->exec(m_textBrowserDebugConsole->mapToGlobal(point));
}

} // namespace velmarCoreGui
