#pragma once

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class QAction;
class QFrame;
class QMenu;
class QPrinter;
class QLabel;
class QLineEdit;
class QSplitter;
class QTextBrowser;
class QTextDocument;
class QToolButton;

namespace basicGui {
class PrintWidget;
class TextBrowserProgress;
} // namespace basicGui
namespace domainBim {
struct ProjectClosedInfo;
struct ProjectOpenedInfo;
} // namespace domainBim
namespace domainDB {
class DataBaseModel;
}
namespace model {
class Element;
class IContainerObject;
} // namespace model
namespace modelGui {
class ExportPreviewWidget;
class WebViewWrapperWidget;
} // namespace modelGui
namespace velmarCore {
class NavigatorProject;
class NavigatorProjectAPI;
} // namespace velmarCore

namespace velmarCoreGui {

class WebFormSelector;
class WebFormsProgressWidget;

// The side-panel host of one web form: a page that reads and drives the project through the
// script objects it finds in its JavaScript window, under a header with the page title, a URL
// bar and a footer with the database-update controls, beside a debug console.
//
// Only the program's own forms get the script objects ("velmarAPI", a fresh project API for
// every load, "velmarQuon", this widget, and "velmarSensor" when the program reads device
// sensors): files of the project folder and the web-form sources (the local form, the global
// forms, the bookmarks) with the pages below their folders (isProgramForm). Every other page
// runs without them, however it was reached: typed into the URL bar, given to loadUrl, by a
// link, a redirect or a script. Local files are readable only inside the project folder and
// the folders of the local form sources.
class DataBaseWebInterfaceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DataBaseWebInterfaceWidget(velmarCore::NavigatorProject* project,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~DataBaseWebInterfaceWidget() override;

    // The tablet look: larger icons, the footer's style sheet, and touch events of the page
    // going through the filter first.
    void setupIcons(QObject* eventFilter, const QString& footerStyleSheet);
    modelGui::WebViewWrapperWidget* getWebViewWrapper() const { return m_webView; }
    // Asks for the bookmark's name, proposing name; a confirmed name that is not empty is
    // stored for the URL (an earlier bookmark of the URL is renamed).
    void addBookmarkWithPrompt(const QString& url, const QString& name);
    // The project API the current page sees as "velmarAPI"; null before the first load.
    velmarCore::NavigatorProjectAPI* scriptApi() const { return m_scriptApi.get(); }

public slots:
    // Locks the bound elements with placeholders while the values are stale; false refills.
    void lockTable(bool locked);
    void onDbUpdateFinished();
    // Writes the values the user changed back into the property database.
    void dataChanged();
    // Fills the template and prints it into the PDF file (relative to the project folder, a
    // free name "<base>-(n).pdf" when the file exists; asked for when empty); answers the
    // path written (relative inside the project folder), empty when cancelled, or "Error"
    // after a warning that says why (a link or another user's file at the name is refused).
    QString createPdfByTemplate(const QString& templateFileName, const QString& pdfFileName);
    // The page settings of template PDFs: paper size, orientation, margins in millimetres.
    void setPaperSize(int paperSize);
    void setOrientation(int orientation);
    void setPageMargins(double L, double R, double T, double B);
    double getPageMarginTop();
    double getPageMarginBottom();
    double getPageMarginLeft();
    double getPageMarginRight();
    void savePicture();
    void setFooterVisible(bool visible);
    void setHeaderVisible(bool visible);
    void showNavigation(bool visible);
    void showConsole(bool visible);
    // The horizontal logical dots per inch of the desktop screen.
    double getLogicalDpi();
    // The database reloads the values of the selected objects.
    void processUpdate();
    void setImmediateUpdate(bool immediate);
    // Shows the home web form, or a grey notice when there is none.
    void reloadPage();
    // A text that is no valid URL changes nothing.
    void loadUrl(const QString& url);
    // Links ending in the suffix open on the desktop.
    void addSuffix(const QString& suffix);
    void resetSuffixList();
    void clearHistory();
    // A page whose address starts with originalUrl loads the address with that start replaced.
    void redirectUrl(const QString& originalUrl, const QString& redirectUrl);
    double getZoomFactor();
    void setZoomFactor(double factor);
    // The progress panel over the page. The options "text", "bar" and "label" (shown unless
    // false), "closeButton" (false unless true) and "title"; the page and the header are
    // disabled while the panel shows.
    void showProgress(const QVariantMap& options);
    // Hides and empties the panel; the page and the header are enabled again.
    void hideProgress();
    // Without a panel the next four do nothing; each processes pending events.
    void clearProgressMessage();
    void showProgressMessage(const QString& text);
    void showProgressMessageLabel(const QString& text);
    void showProgressValue(double fraction);
    void showProgressMessageConsole(const QString& text);
    // 0 before the first showProgress, 1 while the panel shows, 2 when it is hidden.
    int getProgressState();
    void processEvents();
    void enableInterruptJavaScriptMsg(bool enable);
    void clearMemoryCaches();
    void disableObjectCache();
    // The 4D simulation's switching and date changes, passed on to the current page.
    void delegateSimulationActivated(bool active);
    void delegateSimulationDateChanged(const QDateTime& date);

private slots:
    void printPreview(QPrinter* printer);
    void printByTemplate(const QString& templateFN);
    // The "PDF" and "Picture" actions and one action per printTemplate element of the page.
    void updatePrintMenu();
    void onMenuItemTriggered(QAction* action);
    void printToPdf();
    void showPrintTools();
    // Shows the URL bar when it is hidden, hides it otherwise.
    void toggleNavigation();
    void onImmediateUpdateChanged(bool immediate);
    void onImmediateUpdateClicked();
    void onUrlEntered();
    void onAddBookmarkClicked();
    void onProjectOpened(const domainBim::ProjectOpenedInfo& info);
    void onProjectClosed(const domainBim::ProjectClosedInfo& info);
    void _clearDebugOutput();
    void _onContextMenuRequested_DebugOutput(const QPoint& point);

private:
    // Fills every bound element (input, select, textarea with "pName" and "pType") with the
    // value of its property over the selected objects, or over those "pObjIDs" lists.
    void fillForm();
    void writeBackForm();
    // The template's text with its "[[...]]" placeholders filled; "ERROR" when it is missing.
    QString fillPrintTemplate(const QString& templateFileName);
    // Prints the document with the panel's page settings into target, written whole; false,
    // with the reason, when it is not written (a link or another user's file at target
    // included, which stays as it is).
    bool writePdf(const QTextDocument& document, const QString& target, QString& reason) const;
    QString placeholderValue(const QString& key, const QList<model::IContainerObject*>& selected);
    // "<project folder>/<project name>.templates".
    QString templatesFolder() const;
    // The folder of the page's local file; empty for other pages.
    QString pageFolder() const;
    void onPageLoadFinished(bool ok);
    // The objects of a "pObjIDs" text; domainMask becomes the domain of the last one found.
    QList<model::Element*> listedObjects(const QString& ids, int& domainMask) const;
    void buildForm();
    void exposeScriptObjects();
    void handleLinkClicked(const QUrl& url);
    void handleUrlChanged(const QUrl& url);
    void showPageTitle(const QString& title);
    void updateHomeToolTip();
    void loadPage(const QUrl& url);
    void updateAllowedFolders();
    QString projectDirectory() const;

    velmarCore::NavigatorProject* m_project;
    domainDB::DataBaseModel* m_databaseModel = nullptr;
    std::unique_ptr<velmarCore::NavigatorProjectAPI> m_scriptApi;
    modelGui::WebViewWrapperWidget* m_webView = nullptr;
    QStringList m_externalSuffixes;
    std::unique_ptr<basicGui::TextBrowserProgress> m_consoleProgress;
    QString m_unlockedIcon = QStringLiteral(":/misc/Resources/misc/lock_open_16x16.png");
    QString m_lockedIcon = QStringLiteral(":/misc/Resources/misc/lock_16x16.png");
    // Prefix and replacement, in the order they were first given.
    QList<QPair<QString, QString>> m_urlRedirects;

    QFrame* m_frameHeader = nullptr;
    QLabel* m_labelHeaderTitle = nullptr;
    QFrame* m_frameURL = nullptr;
    QToolButton* m_toolButtonHome = nullptr;
    QLineEdit* m_lineEditURL = nullptr;
    QToolButton* m_toolButtonAddBookmark = nullptr;
    WebFormSelector* m_toolButtonBookmarks = nullptr;
    QSplitter* m_splitter = nullptr;
    QFrame* m_frameDebugConsole = nullptr;
    QTextBrowser* m_textBrowserDebugConsole = nullptr;
    QFrame* m_frameFooter = nullptr;
    QToolButton* m_toolButtonConsole = nullptr;
    QLabel* m_labelFooter = nullptr;
    QToolButton* m_toolButtonImmediateUpdate = nullptr;
    QToolButton* m_toolButtonUpdateFromDatabase = nullptr;
    QToolButton* m_toolButtonPrintView = nullptr;
    QToolButton* m_toolButtonPrintByTemplate = nullptr;
    QToolButton* m_toolButtonSavePicture = nullptr;
    QToolButton* m_toolButtonReloadPageBottom = nullptr;
    QMenu* m_printMenu = nullptr;
    // Menu text to (template name, template file).
    QHash<QString, QPair<QString, QString>> m_printTemplates;
    // A popup window without parent.
    std::unique_ptr<basicGui::PrintWidget> m_printPanel;
    // A dialog window of the host.
    modelGui::ExportPreviewWidget* m_templatePreview = nullptr;
    // The folder the picture dialog opens in; the user's documents at first.
    QString m_pictureFolder;
    // Binding key to the text the last fill wrote into the element.
    QHash<QString, QString> m_shownValues;
    bool m_writingBack = false;
    // Created by the first showProgress; a child of the host.
    WebFormsProgressWidget* m_progressPanel = nullptr;
};

} // namespace velmarCoreGui
