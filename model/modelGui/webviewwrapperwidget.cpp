/*
 * Shows web content behind a content gate shared with the other wrappers. The widget stacks two
 * pages, the gate's warning and the web view, and switches between them when the gate signals.
 * Content set while the gate is locked waits as a single value and is loaded at unlocking; scripts
 * and element searches give empty results until then. The view reports back through the event
 * methods, which pass the news to the handlers set by the holder. Pictures and prints widen the
 * viewport to the whole page for the drawing and restore it afterwards.
 */
#include "webviewwrapperwidget.h"

#include "authentication.h"

#include <basic/wholefile.h>
#include <basicGui/pdfprinting.h>

#include <model/contentgate.h>

#include <QAuthenticator>
#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSslError>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace modelGui {

namespace {

// The gate is asked afresh at each call; no wrapper keeps a copy of the state that could go stale.
bool locked()
{
    return model::ContentGate::isLocked();
}

// In place of the web view when the browser engine cannot be loaded: it says so and shows
// nothing else.
class UnavailableWebView : public IWebView
{
public:
    explicit UnavailableWebView(QWidget* parent)
        : m_label(
            new QLabel(WebViewWrapperWidget::tr("The web browser could not be loaded."), parent))
    {
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
    }

    // The view owns its widget although the label also has a parent, so the view must be destroyed
    // while that parent still lives.
    ~UnavailableWebView() override { delete m_label; }

    QWidget* widget() const override { return m_label; }
    QWebView* webView() const override { return nullptr; }
    QWebPage* webPage() const override { return nullptr; }
    // The wrapper tests this null before it connects or disconnects the network signals.
    QNetworkAccessManager* networkAccess() const override { return nullptr; }
    void load(const QUrl&) override { }
    void setHtml(const QString&) override { }
    void stop() override { }
    void stopAndClear() override { }
    QVariant evaluateJavaScript(const QString&) override { return QVariant(); }
    QList<WebElement> findAll(const QString&) override { return {}; }
    void addToJavaScriptWindowObject(const QString&, QObject*) override { }
    void scroll(int, int) override { }
    QUrl url() const override { return QUrl(); }
    QString title() const override { return QString(); }
    void clearHistory() override { }
    double zoomFactor() const override { return 1.0; }
    void setZoomFactor(double) override { }
    void setConsoleWidget(QTextEdit*) override { }
    void setConsoleProgress(basic::IProgress*) override { }
    void setAskToInterruptScripts(bool) override { }
    void setAllowedFolders(const QStringList&) override { }
    // An invalid size, -1 by -1: savePicture() then gets a null image and returns false without
    // opening a file, and printScale() falls back to 1.0.
    QSize contentsSize() const override { return QSize(); }
    void setViewportSize(const QSize&) override { }
    void render(QPainter*) override { }

private:
    QLabel* m_label;
};

} // namespace

WebViewWrapperWidget::WebViewWrapperWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Comes first, because the lines below use the stack, the button and the view that it creates.
    buildForm();
    showGate(locked());

    connect(m_unlockButton, &QPushButton::clicked, this, &WebViewWrapperWidget::onUnlockClicked);
    if (QNetworkAccessManager* access = m_view->networkAccess()) {
        connect(access, &QNetworkAccessManager::authenticationRequired, this,
            &WebViewWrapperWidget::onAuthenticationRequired);
        connect(access, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &WebViewWrapperWidget::onProxyAuthenticationRequired);
        connect(
            access, &QNetworkAccessManager::sslErrors, this, &WebViewWrapperWidget::onSslErrors);
    }
    model::ContentGate& gate = model::ContentGate::instance();
    // From here on the page shown follows the gate's signals; the showGate() call above covers
    // only the state at construction.
    connect(&gate, &model::ContentGate::locked, this, &WebViewWrapperWidget::onGateClosed);
    connect(&gate, &model::ContentGate::unlocked, this, &WebViewWrapperWidget::onGateOpened);
}

// The gate outlives this widget, so its connections are cut first. The network manager is reached
// through the view and must be asked for before the view is reset. Resetting in the body also
// means that the handler members still exist while the view is torn down.
WebViewWrapperWidget::~WebViewWrapperWidget()
{
    model::ContentGate::instance().disconnect(this);
    if (QNetworkAccessManager* access = m_view->networkAccess())
        access->disconnect(this);
    // The view goes before the base class destroys the children: it tells no event from then on.
    m_view.reset();
}

void WebViewWrapperWidget::buildForm()
{
    setObjectName(QStringLiteral("WebViewWrapperWidget"));
    resize(804, 402);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setWindowTitle(tr("Form"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack);

    auto* gatePage = new QWidget(m_stack);
    gatePage->setObjectName(QStringLiteral("pageBlockMessage"));
    auto* gateLayout = new QVBoxLayout(gatePage);
    gateLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    gateLayout->setSpacing(6);
    gateLayout->setContentsMargins(9, 9, 9, 9);
    QFont font;
    font.setPointSize(10);
    m_gateLabel = new QLabel(gatePage);
    m_gateLabel->setObjectName(QStringLiteral("label"));
    m_gateLabel->setFont(font);
    m_gateLabel->setAlignment(Qt::AlignCenter);
    m_gateLabel->setWordWrap(true);
    m_gateLabel->setText(
        tr("WebForms can contain custom code with the ability to access both your local data as "
           "well as the internet.\nActivating them can therefore be a security risk if the "
           "source of the project is not trustworthy.\n"));
    m_unlockButton = new QPushButton(gatePage);
    m_unlockButton->setObjectName(QStringLiteral("pushButtonUnlock"));
    m_unlockButton->setFont(font);
    m_unlockButton->setMinimumHeight(48);
    m_unlockButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_unlockButton->setIcon(QIcon(QStringLiteral(":/misc/Resources/misc/lock_open_32x32.png")));
    m_unlockButton->setIconSize(QSize(32, 32));
    m_unlockButton->setText(tr("UNLOCK"));
    gateLayout->addStretch();
    gateLayout->addWidget(m_gateLabel);
    gateLayout->addWidget(m_unlockButton);
    gateLayout->addStretch();
    // The order of the two addWidget() calls on the stack matters: showGate() picks the pages by
    // index, the gate page being 0 and the view page 1.
    m_stack->addWidget(gatePage);

    auto* viewPage = new QWidget(m_stack);
    viewPage->setObjectName(QStringLiteral("pageWebView"));
    auto* viewLayout = new QVBoxLayout(viewPage);
    viewLayout->setObjectName(QStringLiteral("verticalLayout"));
    viewLayout->setSpacing(0);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    if (IWebEngine* engine = webEngine())
        m_view = engine->createView(viewPage, *this);
    else
        m_view = std::make_unique<UnavailableWebView>(viewPage);
    QWidget* view = m_view->widget();
    view->setObjectName(QStringLiteral("webView"));
    // With this policy the view leaves context menu events to its parent instead of opening a menu
    // of its own.
    view->setContextMenuPolicy(Qt::NoContextMenu);
    viewLayout->addWidget(view);
    m_stack->addWidget(viewPage);
}

void WebViewWrapperWidget::showGate(bool closed)
{
    m_stack->setCurrentIndex(closed ? 0 : 1);
}

// Waiting content is dropped too, or a page asked for before this locking would appear at the next
// unlocking. The stopped page is not remembered: after unlocking the view stays empty until the
// holder sets content again.
void WebViewWrapperWidget::onGateClosed()
{
    m_pending.clear();
    // The page shown so far stops: its scripts and timers must not go on behind the gate,
    // into the project that is opened next.
    m_view->stopAndClear();
    showGate(true);
}

void WebViewWrapperWidget::onGateOpened()
{
    // The load starts before the view page is raised. It goes through setUrl() or setHtml(), which
    // ask the gate again, so the gate must already count as unlocked here; otherwise the content
    // would just be put back into m_pending.
    replayPending();
    showGate(false);
}

void WebViewWrapperWidget::replayPending()
{
    // Copied and cleared before the replay, so that the setters find the slot empty and the same
    // content is not loaded again at a later unlocking.
    const QVariant pending = m_pending;
    m_pending.clear();
    // The stored type tells the two kinds apart: a QUrl is loaded, any other valid value is shown
    // as HTML. An empty HTML string is still a valid value and is replayed as an empty page; only
    // a cleared variant means that nothing waits.
    if (pending.userType() == QMetaType::QUrl)
        setUrl(pending.toUrl());
    else if (pending.isValid())
        setHtml(pending.toString());
}

// While locked, the last call wins across both setters: setUrl() followed by setHtml() leaves just
// the HTML to be replayed.
void WebViewWrapperWidget::setUrl(const QUrl& url)
{
    if (locked())
        m_pending = url;
    else
        m_view->load(url);
}

void WebViewWrapperWidget::setHtml(const QString& html)
{
    if (locked())
        m_pending = html;
    else
        m_view->setHtml(html);
}

QVariant WebViewWrapperWidget::evaluateJavaScript(const QString& script)
{
    return locked() ? QVariant() : m_view->evaluateJavaScript(script);
}

QList<WebElement> WebViewWrapperWidget::findAll(const QString& selector)
{
    return locked() ? QList<WebElement>() : m_view->findAll(selector);
}

void WebViewWrapperWidget::addToJavaScriptWindowObject(const QString& name, QObject* object)
{
    m_view->addToJavaScriptWindowObject(name, object);
}

void WebViewWrapperWidget::scrollPage(int dx, int dy)
{
    m_view->scroll(dx, dy);
}

void WebViewWrapperWidget::stop()
{
    m_view->stop();
}

// Without the attribute Qt sends the widget no touch events, and the filter would see just the
// mouse events made from them. The filter is not owned.
void WebViewWrapperWidget::enableTouch(QObject* filter)
{
    m_view->widget()->setAttribute(Qt::WA_AcceptTouchEvents, true);
    m_view->widget()->installEventFilter(filter);
}

QUrl WebViewWrapperWidget::url() const
{
    return m_view->url();
}

QString WebViewWrapperWidget::title() const
{
    return m_view->title();
}

void WebViewWrapperWidget::clearHistory()
{
    m_view->clearHistory();
}

double WebViewWrapperWidget::zoomFactor() const
{
    return m_view->zoomFactor();
}

void WebViewWrapperWidget::setZoomFactor(double factor)
{
    m_view->setZoomFactor(factor);
}

void WebViewWrapperWidget::setConsoleWidget(QTextEdit* console)
{
    m_view->setConsoleWidget(console);
}

void WebViewWrapperWidget::setConsoleProgress(basic::IProgress* progress)
{
    m_view->setConsoleProgress(progress);
}

void WebViewWrapperWidget::setAskToInterruptScripts(bool ask)
{
    m_view->setAskToInterruptScripts(ask);
}

void WebViewWrapperWidget::setAllowedFolders(const QStringList& folders)
{
    m_view->setAllowedFolders(folders);
}

// Makes the viewport as large as the contents, so that render() draws the whole page and not just
// the visible part. Each call needs a restoreViewport() after it, on failure paths too.
QSize WebViewWrapperWidget::expandViewport()
{
    const QSize contents = m_view->contentsSize();
    m_view->setViewportSize(contents);
    return contents;
}

void WebViewWrapperWidget::restoreViewport()
{
    m_view->setViewportSize(m_view->widget()->size());
}

// Returns true only when the file was opened, encoded and committed, in that order; the first
// failing step skips the rest. The viewport is restored whatever the outcome.
bool WebViewWrapperWidget::savePicture(const QString& fileName)
{
    const QSize contents = expandViewport();
    QImage image(contents, QImage::Format_ARGB32);
    bool saved = false;
    if (!image.isNull()) {
        // A new QImage holds undefined pixels, so parts the page does not paint would show garbage
        // without this.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        m_view->render(&painter);
        // The painter must let go of the image before it is encoded.
        painter.end();
        basic::WholeFile file(fileName);
        // The suffix chooses the encoder: "plan.jpg" gives "jpg", while "plan" has no suffix and
        // is written as PNG. The array is a named variable because save() reads through its raw
        // pointer.
        const QByteArray format = QFileInfo(fileName).suffix().toLatin1();
        saved = file.open(QIODevice::WriteOnly)
            && image.save(&file, format.isEmpty() ? "PNG" : format.constData())
            && file.commitWhole();
    }
    restoreViewport();
    return saved;
}

// The smaller ratio wins, so the contents fit in both directions and keep their proportions.
// Contents of 1600 x 3200 on a page of 800 x 1200 give min(0.5, 0.375) = 0.375 and are drawn 600 x
// 1200. Small contents are enlarged: 400 x 300 on the same page gives 2.0. Empty or invalid sizes
// give 1.0, which avoids a division by zero.
double WebViewWrapperWidget::printScale(const QSize& contents, const QSizeF& page)
{
    if (contents.width() <= 0 || contents.height() <= 0)
        return 1.0;
    return qMin(page.width() / contents.width(), page.height() / contents.height());
}

// Puts the whole contents on a single page, however long they are; no further page is started. If
// the printer cannot be painted on, nothing is drawn and the viewport is still restored.
void WebViewWrapperWidget::print(QPrinter* printer)
{
    if (!printer)
        return;
    const QSize contents = expandViewport();
    QPainter painter;
    if (painter.begin(printer)) {
        // The page is measured in device pixels because that is the painter's unit on a printer
        // before scaling.
        const double scale = printScale(contents, printer->pageRect(QPrinter::DevicePixel).size());
        painter.scale(scale, scale);
        m_view->render(&painter);
        painter.end();
    }
    restoreViewport();
}

// Draws through print(), so a PDF has the same one-page scaling as paper.
bool WebViewWrapperWidget::printToPdf(const QString& fileName, QString* reason)
{
    return basicGui::printPdfWhole(
        fileName, [this](QPrinter& printer) { print(&printer); }, reason);
}

void WebViewWrapperWidget::setTitleChangedHandler(std::function<void(const QString&)> handler)
{
    m_titleChangedHandler = std::move(handler);
}

void WebViewWrapperWidget::setLoadFinishedHandler(std::function<void(bool)> handler)
{
    m_loadFinishedHandler = std::move(handler);
}

// Unlike the other handlers, which replace the one set before, these add up and cannot be removed.
// An empty function is dropped here, so the loop in windowObjectCleared() can call each entry
// untested.
void WebViewWrapperWidget::addWindowObjectClearedHandler(std::function<void()> handler)
{
    if (handler)
        m_windowObjectClearedHandlers.append(std::move(handler));
}

void WebViewWrapperWidget::setLinkClickedHandler(std::function<void(const QUrl&)> handler)
{
    m_linkClickedHandler = std::move(handler);
}

void WebViewWrapperWidget::setUrlChangedHandler(std::function<void(const QUrl&)> handler)
{
    m_urlChangedHandler = std::move(handler);
}

void WebViewWrapperWidget::lockAll()
{
    model::ContentGate::lock();
}

// Acts on the shared gate and not on one widget: pressing the button in one wrapper opens the
// others as well, each through its own onGateOpened().
void WebViewWrapperWidget::unlockAll()
{
    model::ContentGate::unlock();
}

bool WebViewWrapperWidget::isLocked()
{
    return locked();
}

void WebViewWrapperWidget::onUnlockClicked()
{
    unlockAll();
}

void WebViewWrapperWidget::clearMemoryCaches()
{
    // Asking for the engine loads its module if no web view has done so yet; without an engine the
    // call does nothing.
    if (IWebEngine* engine = webEngine())
        engine->clearMemoryCaches();
}

void WebViewWrapperWidget::disableObjectCache()
{
    if (IWebEngine* engine = webEngine())
        engine->disableObjectCache();
}

void WebViewWrapperWidget::titleChanged(const QString& title)
{
    if (m_titleChangedHandler)
        m_titleChangedHandler(title);
}

void WebViewWrapperWidget::loadFinished(bool ok)
{
    if (m_loadFinishedHandler)
        m_loadFinishedHandler(ok);
}

void WebViewWrapperWidget::unsupportedContent(QNetworkReply* reply)
{
    // The page hands the reply over: drop it without reading.
    if (!reply)
        return;
    // Aborting can emit the reply's finished signal at once, so the object is left to the event
    // loop to delete and not destroyed under its own signal.
    reply->abort();
    reply->deleteLater();
}

// Objects added to the script window are lost with each clearing, so a holder adds them again from
// such a handler. The handlers run in the order they were added and must not add another one
// meanwhile, since that changes the list being looped over.
void WebViewWrapperWidget::windowObjectCleared()
{
    for (const std::function<void()>& handler : m_windowObjectClearedHandlers)
        handler();
}

// Qt reads the authenticator when this slot returns, so the credentials must be filled in before
// then; a queued connection would come too late.
void WebViewWrapperWidget::onAuthenticationRequired(
    QNetworkReply* reply, QAuthenticator* authenticator)
{
    askHttpAuthentication(reply, authenticator);
}

void WebViewWrapperWidget::onProxyAuthenticationRequired(
    const QNetworkProxy& proxy, QAuthenticator* authenticator)
{
    askProxyAuthentication(proxy, authenticator);
}

void WebViewWrapperWidget::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    if (!reply || errors.isEmpty())
        return;
    // The network stack verifies the certificates and no error of its is ignored: the reply
    // fails before the server gets the request, and nothing is asked.
    QStringList lines;
    // A reply can bring several errors at once; they are joined into one log line after the host
    // name.
    for (const QSslError& error : errors)
        lines << error.errorString();
    qWarning().noquote()
        << tr("SSL Error: %1: %2").arg(reply->url().host(), lines.join(QLatin1Char(' ')));
}

// The page leaves each clicked link to its listener, so a click does nothing while the gate is
// locked or no handler is set.
void WebViewWrapperWidget::linkClicked(const QUrl& url)
{
    if (!locked() && m_linkClickedHandler)
        m_linkClickedHandler(url);
}

void WebViewWrapperWidget::urlChanged(const QUrl& url)
{
    if (m_urlChangedHandler)
        m_urlChangedHandler(url);
}

} // namespace modelGui
