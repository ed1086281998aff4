#pragma once

#include "webengine.h"

#include <QList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QAuthenticator;
class QLabel;
class QNetworkProxy;
class QNetworkReply;
class QPrinter;
class QPushButton;
class QSslError;
class QStackedWidget;
class QTextEdit;
class QWebPage;
class QWebView;

namespace basic {
class IProgress;
}

namespace modelGui {

// An embedded web page behind a gate. Web forms run their own code with access to local data
// and the internet, so while the process's content gate is closed (model::ContentGate: from the
// moment a project file is about to be read until the user presses "UNLOCK" on any page) every
// wrapper shows a warning instead of its page: the page shown before stops and gives way to an
// empty one, loads are held back (only the last one is kept and loaded on unlocking), scripts
// are not evaluated, elements are not found and clicked links reach no handler.
// The host reacts to the page through the handlers it installs. The browser engine is loaded
// with the first wrapper (webEngine()); without it the wrapper says so in place of the page.
class WebViewWrapperWidget : public QWidget, private IWebViewEvents
{
    Q_OBJECT

public:
    explicit WebViewWrapperWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~WebViewWrapperWidget() override;

    void setUrl(const QUrl& url);
    void setHtml(const QString& html);
    // Invalid while the gate is closed.
    QVariant evaluateJavaScript(const QString& script);
    // Empty while the gate is closed.
    QList<WebElement> findAll(const QString& selector);
    void addToJavaScriptWindowObject(const QString& name, QObject* object);
    // Scrolls the main frame dx pixels to the right and dy pixels down.
    void scrollPage(int dx, int dy);
    void stop();
    // The web view accepts touch events and passes its events through the filter first.
    void enableTouch(QObject* filter);
    QUrl url() const;
    QString title() const;
    void clearHistory();
    double zoomFactor() const;
    void setZoomFactor(double factor);
    // The page's script console messages go to the text widget or to the progress sink's
    // message line (neither owned); setting one clears the other.
    void setConsoleWidget(QTextEdit* console);
    void setConsoleProgress(basic::IProgress* progress);
    // Whether a long-running script leads to the question to stop it (else it runs on).
    void setAskToInterruptScripts(bool ask);
    // Local files that the page may read; see IWebView::setAllowedFolders.
    void setAllowedFolders(const QStringList& folders);

    void setTitleChangedHandler(std::function<void(const QString&)> handler);
    void setLoadFinishedHandler(std::function<void(bool)> handler);
    // Handlers run in order of installation each time the page clears its script window
    // object, that is at the start of every load: the place to add script objects.
    void addWindowObjectClearedHandler(std::function<void()> handler);
    void setLinkClickedHandler(std::function<void(const QUrl&)> handler);
    void setUrlChangedHandler(std::function<void(const QUrl&)> handler);

    // The whole page (its contents size, not the visible part) as an image file whose format
    // follows the suffix; false when the file could not be written.
    bool savePicture(const QString& fileName);
    // The whole page on one printed page, scaled to fit and keeping its proportions.
    void print(QPrinter* printer);
    // The same into a PDF file written whole; false, with the reason, when nothing was written
    // (a link or another user's file at the name is left alone).
    bool printToPdf(const QString& fileName, QString* reason = nullptr);
    // The one factor for both axes that fits contents of the given size onto the page.
    static double printScale(const QSize& contents, const QSizeF& page);

    // The engine's view and page, for those who link the engine; null without it.
    QWebView* webView() const { return m_view->webView(); }
    QWebPage* page() const { return m_view->webPage(); }

    // Empties the engine's memory caches, which all pages share.
    static void clearMemoryCaches();
    // The engine keeps no loaded objects in memory for later pages from then on.
    static void disableObjectCache();

    // Closes the content gate and so the gate of all wrappers, dropping what they held back.
    static void lockAll();
    // Opens the content gate; each wrapper loads what it held back.
    static void unlockAll();
    static bool isLocked();

private slots:
    void onUnlockClicked();
    void onGateClosed();
    void onGateOpened();
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    // Certificate errors fail the reply; they are logged.
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    void titleChanged(const QString& title) override;
    void loadFinished(bool ok) override;
    void unsupportedContent(QNetworkReply* reply) override;
    void windowObjectCleared() override;
    void linkClicked(const QUrl& url) override;
    void urlChanged(const QUrl& url) override;

    void buildForm();
    void showGate(bool closed);
    void replayPending();
    // Sets the page's viewport to its contents size until restoreViewport().
    QSize expandViewport();
    void restoreViewport();

    QStackedWidget* m_stack = nullptr;
    QLabel* m_gateLabel = nullptr;
    QPushButton* m_unlockButton = nullptr;
    std::unique_ptr<IWebView> m_view;
    // A QUrl or an HTML text held back by the gate, or nothing.
    QVariant m_pending;

    std::function<void(const QString&)> m_titleChangedHandler;
    std::function<void(bool)> m_loadFinishedHandler;
    QList<std::function<void()>> m_windowObjectClearedHandlers;
    std::function<void(const QUrl&)> m_linkClickedHandler;
    std::function<void(const QUrl&)> m_urlChangedHandler;
};

} // namespace modelGui
