#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QPainter;
class QTextEdit;
class QWebPage;
class QWebView;
class QWidget;

namespace basic {
class IProgress;
}

namespace modelGui {

// The browser engine of the embedded web views, seen only through these interfaces: the engine
// and the libraries it brings are the module "modelWebKit", loaded at the first web view
// (webEngine()). Everything here is declared in this header alone, so that a library holding
// web views links no browser engine.

// An element of a shown page (an input, a select, a template tag).
class IWebElement
{
public:
    virtual ~IWebElement() = default;
    virtual QString tagName() const = 0;
    virtual QString attribute(const QString& name) const = 0;
    // Runs the script with the element as "this".
    virtual QVariant evaluateJavaScript(const QString& script) = 0;
};

// A copyable handle of an element of the page.
class WebElement
{
public:
    explicit WebElement(std::shared_ptr<IWebElement> element)
        : m_element(std::move(element))
    {
    }

    QString tagName() const { return m_element->tagName(); }
    QString attribute(const QString& name) const { return m_element->attribute(name); }
    QVariant evaluateJavaScript(const QString& script)
    {
        return m_element->evaluateJavaScript(script);
    }

private:
    std::shared_ptr<IWebElement> m_element;
};

// What a web view tells the widget that holds it.
class IWebViewEvents
{
public:
    virtual void titleChanged(const QString& title) = 0;
    virtual void loadFinished(bool ok) = 0;
    // The page hands the reply over.
    virtual void unsupportedContent(QNetworkReply* reply) = 0;
    // The page cleared its script window object, at the start of every load.
    virtual void windowObjectCleared() = 0;
    virtual void linkClicked(const QUrl& url) = 0;
    virtual void urlChanged(const QUrl& url) = 0;

protected:
    ~IWebViewEvents() = default;
};

// A web view with its page. The page keeps local storage, delegates every clicked link,
// forwards unsupported content instead of showing it, writes its script console into a text
// widget or a progress sink and reads local files only inside the allowed folders.
class IWebView
{
public:
    // Deletes the view widget; no event is told from then on.
    virtual ~IWebView() = default;

    virtual QWidget* widget() const = 0;
    // The engine's own objects, for those who link the engine themselves.
    virtual QWebView* webView() const = 0;
    virtual QWebPage* webPage() const = 0;
    virtual QNetworkAccessManager* networkAccess() const = 0;

    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html) = 0;
    virtual void stop() = 0;
    // Stops the page shown and shows an empty one in its place.
    virtual void stopAndClear() = 0;
    virtual QVariant evaluateJavaScript(const QString& script) = 0;
    virtual QList<WebElement> findAll(const QString& selector) = 0;
    virtual void addToJavaScriptWindowObject(const QString& name, QObject* object) = 0;
    virtual void scroll(int dx, int dy) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void clearHistory() = 0;
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;

    // Setting one of the two console outputs clears the other; neither is owned.
    virtual void setConsoleWidget(QTextEdit* console) = 0;
    virtual void setConsoleProgress(basic::IProgress* progress) = 0;
    // Whether a long-running script leads to the question to stop it (else it runs on).
    virtual void setAskToInterruptScripts(bool ask) = 0;
    // Folders whose files (and subfolders) the page may read; a request for a local file
    // outside all of them fails like a missing file. Other schemes pass unchanged.
    virtual void setAllowedFolders(const QStringList& folders) = 0;

    virtual QSize contentsSize() const = 0;
    virtual void setViewportSize(const QSize& size) = 0;
    // The main frame's contents within the current viewport.
    virtual void render(QPainter* painter) = 0;
};

class IWebEngine
{
public:
    // A web view, its widget a child of the parent, that tells the events to the listener.
    virtual std::unique_ptr<IWebView> createView(QWidget* parent, IWebViewEvents& events) = 0;
    // A plain browser, a child of the parent, that loads the page at once through the manager
    // (not owned; set before the first request).
    virtual QWidget* createBrowser(
        QWidget* parent, QNetworkAccessManager* manager, const QUrl& page)
        = 0;
    virtual void clearMemoryCaches() = 0;
    virtual void disableObjectCache() = 0;

protected:
    ~IWebEngine() = default;
};

// The engine, loading its module first; null when the module cannot be loaded.
IWebEngine* webEngine();

} // namespace modelGui

// The entry of the module "modelWebKit" (basic::moduleEntry): the process's one engine.
extern "C" modelGui::IWebEngine* velmarWebEngine();
