/*
 * Implements the modelGui web interfaces on top of QtWebKit. velmarWebEngine() hands out one
 * shared engine, whose views each pair a QWebView with a WebPage and pass calls down to them,
 * those on scripts and elements going to the page's main frame. Events travel the other way: Qt
 * signals reach the caller's IWebViewEvents through lambdas bound to a relay object, and the
 * connections last only as long as that relay.
 */
#include "webpage.h"

#include <modelGui/webengine.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QWebElement>
#include <QWebElementCollection>
#include <QWebFrame>
#include <QWebHistory>
#include <QWebSettings>
#include <QWebView>

namespace modelWebKit {

namespace {

// Keeps a QWebElement, which is a handle to the element in the page and not a copy of its content,
// so scripts run through it act on the live document.
class WebKitElement : public modelGui::IWebElement
{
public:
    explicit WebKitElement(const QWebElement& element)
        : m_element(element)
    {
    }

    QString tagName() const override { return m_element.tagName(); }
    QString attribute(const QString& name) const override { return m_element.attribute(name); }
    QVariant evaluateJavaScript(const QString& script) override
    {
        return m_element.evaluateJavaScript(script);
    }

private:
    QWebElement m_element;
};

class WebKitView : public modelGui::IWebView
{
public:
    // The lambdas capture events by reference, so the object behind it must stay alive until this
    // view is destroyed.
    WebKitView(QWidget* parent, modelGui::IWebViewEvents& events)
        : m_view(new QWebView(parent))
        , m_page(new WebPage(m_view))
    {
        // The page goes in before settings() is used: QWebView::settings() returns the settings of
        // its current page, so the attribute would otherwise land on a default page that is then
        // replaced.
        m_view->setPage(m_page);
        m_view->settings()->setAttribute(QWebSettings::PluginsEnabled, true);
        QObject* relay = m_relay.get();
        QObject::connect(m_view, &QWebView::titleChanged, relay,
            [&events](const QString& title) { events.titleChanged(title); });
        QObject::connect(m_page, &QWebPage::loadFinished, relay,
            [&events](bool ok) { events.loadFinished(ok); });
        // QWebPage emits this only because WebPage turns on the forwarding of unsupported content.
        // In the same way linkClicked below depends on the link delegation set there.
        QObject::connect(m_page, &QWebPage::unsupportedContent, relay,
            [&events](QNetworkReply* reply) { events.unsupportedContent(reply); });
        QObject::connect(m_page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, relay,
            [&events] { events.windowObjectCleared(); });
        QObject::connect(m_view, &QWebView::linkClicked, relay,
            [&events](const QUrl& url) { events.linkClicked(url); });
        QObject::connect(m_view, &QWebView::urlChanged, relay,
            [&events](const QUrl& url) { events.urlChanged(url); });
    }

    ~WebKitView() override
    {
        // The view and its page still signal while they are destroyed: the events end first.
        m_relay.reset();
        // Deletes the page too, as it is a child of the view. This object has to go before the
        // parent widget, which would otherwise have deleted the view already.
        delete m_view;
    }

    QWidget* widget() const override { return m_view; }
    QWebView* webView() const override { return m_view; }
    QWebPage* webPage() const override { return m_page; }
    QNetworkAccessManager* networkAccess() const override { return m_page->networkAccessManager(); }

    void load(const QUrl& url) override { m_page->currentFrame()->load(url); }
    // With an empty base URL, relative addresses in the text have nothing to be resolved against.
    void setHtml(const QString& html) override { m_view->setHtml(html, QUrl()); }
    void stop() override { m_view->stop(); }

    void stopAndClear() override
    {
        // The running load ends first, so that it does not go on delivering content while the
        // blank page takes over.
        m_page->triggerAction(QWebPage::Stop);
        m_page->mainFrame()->setUrl(QUrl(QStringLiteral("about:blank")));
    }

    QVariant evaluateJavaScript(const QString& script) override
    {
        return m_page->mainFrame()->evaluateJavaScript(script);
    }

    // Searches the document of the main frame, not those of its subframes. A selector without a
    // match gives an empty list.
    QList<modelGui::WebElement> findAll(const QString& selector) override
    {
        QList<modelGui::WebElement> elements;
        const QWebElementCollection found = m_page->mainFrame()->findAllElements(selector);
        for (const QWebElement& element : found)
            elements.append(modelGui::WebElement(std::make_shared<WebKitElement>(element)));
        return elements;
    }

    void addToJavaScriptWindowObject(const QString& name, QObject* object) override
    {
        // The object is gone once the window object is cleared for the next load, so it has to be
        // added again on each windowObjectCleared() event.
        m_page->mainFrame()->addToJavaScriptWindowObject(name, object);
    }

    void scroll(int dx, int dy) override { m_page->mainFrame()->scroll(dx, dy); }
    QUrl url() const override { return m_view->url(); }
    QString title() const override { return m_view->title(); }
    void clearHistory() override { m_view->history()->clear(); }
    double zoomFactor() const override { return m_view->zoomFactor(); }
    void setZoomFactor(double factor) override { m_view->setZoomFactor(factor); }
    void setConsoleWidget(QTextEdit* console) override { m_page->setConsoleWidget(console); }

    void setConsoleProgress(basic::IProgress* progress) override
    {
        m_page->setConsoleProgress(progress);
    }

    void setAskToInterruptScripts(bool ask) override { m_page->setAskToInterruptScripts(ask); }

    void setAllowedFolders(const QStringList& folders) override
    {
        m_page->folderBoundAccess()->setAllowedFolders(folders);
    }

    QSize contentsSize() const override { return m_page->mainFrame()->contentsSize(); }
    void setViewportSize(const QSize& size) override { m_page->setViewportSize(size); }
    // Painting follows the current viewport, so a picture of the whole page needs
    // setViewportSize(contentsSize()) beforehand.
    void render(QPainter* painter) override { m_page->mainFrame()->render(painter); }

private:
    // The context of every event connection.
    std::unique_ptr<QObject> m_relay = std::make_unique<QObject>();
    // Must stay declared before m_page, which is constructed with this pointer as its parent.
    QWebView* m_view;
    WebPage* m_page;
};

class WebKitEngine : public modelGui::IWebEngine
{
public:
    std::unique_ptr<modelGui::IWebView> createView(
        QWidget* parent, modelGui::IWebViewEvents& events) override
    {
        return std::make_unique<WebKitView>(parent, events);
    }

    // A plain QWebView with the caller's network manager: it has none of WebPage's folder limits,
    // link delegation or console output, and reports no events. The parent owns the view.
    QWidget* createBrowser(
        QWidget* parent, QNetworkAccessManager* manager, const QUrl& page) override
    {
        auto* view = new QWebView(parent);
        // Set before load(), because QWebPage does not support changing the manager once it has
        // been used.
        view->page()->setNetworkAccessManager(manager);
        view->load(page);
        return view;
    }

    void clearMemoryCaches() override { QWebSettings::clearMemoryCaches(); }
    void disableObjectCache() override { QWebSettings::setObjectCacheCapacities(0, 0, 0); }
};

} // namespace

} // namespace modelWebKit

modelGui::IWebEngine* velmarWebEngine()
{
    // Created on the first call and kept until the process ends; callers must not delete it.
    static modelWebKit::WebKitEngine engine;
    return &engine;
}
