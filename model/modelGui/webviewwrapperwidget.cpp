#include "webviewwrapperwidget.h"

#include "authentication.h"
#include "webpage.h"

#include <basicGui/pdfprinting.h>
#include <basicGui/promptservice.h>

#include <model/contentgate.h>

#include <QAuthenticator>
#include <QImage>
#include <QLabel>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSslError>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebHistory>
#include <QWebSettings>
#include <QWebView>

namespace modelGui {

namespace {

bool locked()
{
    return model::ContentGate::isLocked();
}

} // namespace

WebViewWrapperWidget::WebViewWrapperWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    buildForm();
    m_page = new WebPage(m_webView);
    m_webView->setPage(m_page);
    m_webView->settings()->setAttribute(QWebSettings::PluginsEnabled, true);
    showGate(locked());

    connect(m_unlockButton, &QPushButton::clicked, this, &WebViewWrapperWidget::onUnlockClicked);
    connect(m_webView, &QWebView::titleChanged, this, &WebViewWrapperWidget::onTitleChanged);
    connect(m_page, &QWebPage::loadFinished, this, &WebViewWrapperWidget::onLoadFinished);
    connect(
        m_page, &QWebPage::unsupportedContent, this, &WebViewWrapperWidget::onUnsupportedContent);
    connect(m_page, &QWebPage::downloadRequested, this, &WebViewWrapperWidget::onDownloadRequested);
    connect(m_page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
        &WebViewWrapperWidget::onJavaScriptWindowObjectCleared);
    connect(m_page->networkAccessManager(), &QNetworkAccessManager::authenticationRequired, this,
        &WebViewWrapperWidget::onAuthenticationRequired);
    connect(m_page->networkAccessManager(), &QNetworkAccessManager::proxyAuthenticationRequired,
        this, &WebViewWrapperWidget::onProxyAuthenticationRequired);
    connect(m_page->networkAccessManager(), &QNetworkAccessManager::sslErrors, this,
        &WebViewWrapperWidget::onSslErrors);
    connect(m_webView, &QWebView::linkClicked, this, &WebViewWrapperWidget::onLinkClicked);
    connect(m_webView, &QWebView::urlChanged, this, &WebViewWrapperWidget::onUrlChanged);
    model::ContentGate& gate = model::ContentGate::instance();
    connect(&gate, &model::ContentGate::locked, this, &WebViewWrapperWidget::onGateClosed);
    connect(&gate, &model::ContentGate::unlocked, this, &WebViewWrapperWidget::onGateOpened);
}

WebViewWrapperWidget::~WebViewWrapperWidget()
{
    model::ContentGate::instance().disconnect(this);
    // The view and its page still signal while the base class destroys them.
    m_webView->disconnect(this);
    m_page->disconnect(this);
    m_page->mainFrame()->disconnect(this);
    m_page->networkAccessManager()->disconnect(this);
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
    m_stack->addWidget(gatePage);

    auto* viewPage = new QWidget(m_stack);
    viewPage->setObjectName(QStringLiteral("pageWebView"));
    auto* viewLayout = new QVBoxLayout(viewPage);
    viewLayout->setObjectName(QStringLiteral("verticalLayout"));
    viewLayout->setSpacing(0);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    m_webView = new QWebView(viewPage);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    viewLayout->addWidget(m_webView);
    m_stack->addWidget(viewPage);
}

void WebViewWrapperWidget::showGate(bool closed)
{
    m_stack->setCurrentIndex(closed ? 0 : 1);
}

void WebViewWrapperWidget::onGateClosed()
{
    m_pending.clear();
    // The page shown so far stops: its scripts and timers must not go on behind the gate,
    // into the project that is opened next.
    m_page->triggerAction(QWebPage::Stop);
    m_page->mainFrame()->setUrl(QUrl(QStringLiteral("about:blank")));
    showGate(true);
}

void WebViewWrapperWidget::onGateOpened()
{
    replayPending();
    showGate(false);
}

void WebViewWrapperWidget::replayPending()
{
    const QVariant pending = m_pending;
    m_pending.clear();
    if (pending.userType() == QMetaType::QUrl)
        setUrl(pending.toUrl());
    else if (pending.isValid())
        setHtml(pending.toString());
}

void WebViewWrapperWidget::setUrl(const QUrl& url)
{
    if (locked())
        m_pending = url;
    else
        m_page->currentFrame()->load(url);
}

void WebViewWrapperWidget::setHtml(const QString& html)
{
    if (locked())
        m_pending = html;
    else
        m_webView->setHtml(html, QUrl());
}

QVariant WebViewWrapperWidget::evaluateJavaScript(const QString& script)
{
    return locked() ? QVariant() : m_page->mainFrame()->evaluateJavaScript(script);
}

QWebElementCollection WebViewWrapperWidget::findAll(const QString& selector)
{
    return locked() ? QWebElementCollection() : m_page->mainFrame()->findAllElements(selector);
}

void WebViewWrapperWidget::addToJavaScriptWindowObject(const QString& name, QObject* object)
{
    m_page->mainFrame()->addToJavaScriptWindowObject(name, object);
}

void WebViewWrapperWidget::scrollPage(int dx, int dy)
{
    m_page->mainFrame()->scroll(dx, dy);
}

void WebViewWrapperWidget::stop()
{
    m_webView->stop();
}

void WebViewWrapperWidget::enableTouch(QObject* filter)
{
    m_webView->setAttribute(Qt::WA_AcceptTouchEvents, true);
    m_webView->installEventFilter(filter);
}

QUrl WebViewWrapperWidget::url() const
{
    return m_webView->url();
}

QString WebViewWrapperWidget::title() const
{
    return m_webView->title();
}

void WebViewWrapperWidget::clearHistory()
{
    m_webView->history()->clear();
}

double WebViewWrapperWidget::zoomFactor() const
{
    return m_webView->zoomFactor();
}

void WebViewWrapperWidget::setZoomFactor(double factor)
{
    m_webView->setZoomFactor(factor);
}

void WebViewWrapperWidget::setConsoleWidget(QTextEdit* console)
{
    m_page->setConsoleWidget(console);
}

void WebViewWrapperWidget::setConsoleProgress(basic::IProgress* progress)
{
    m_page->setConsoleProgress(progress);
}

void WebViewWrapperWidget::setAskToInterruptScripts(bool ask)
{
    m_page->setAskToInterruptScripts(ask);
}

void WebViewWrapperWidget::setAllowedFolders(const QStringList& folders)
{
    m_page->folderBoundAccess()->setAllowedFolders(folders);
}

QSize WebViewWrapperWidget::expandViewport()
{
    const QSize contents = m_page->mainFrame()->contentsSize();
    m_page->setViewportSize(contents);
    return contents;
}

void WebViewWrapperWidget::restoreViewport()
{
    m_page->setViewportSize(m_webView->size());
}

bool WebViewWrapperWidget::savePicture(const QString& fileName)
{
    const QSize contents = expandViewport();
    QImage image(contents, QImage::Format_ARGB32);
    bool saved = false;
    if (!image.isNull()) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        m_page->mainFrame()->render(&painter);
        painter.end();
        saved = image.save(fileName);
    }
    restoreViewport();
    return saved;
}

double WebViewWrapperWidget::printScale(const QSize& contents, const QSizeF& page)
{
    if (contents.width() <= 0 || contents.height() <= 0)
        return 1.0;
    return qMin(page.width() / contents.width(), page.height() / contents.height());
}

void WebViewWrapperWidget::print(QPrinter* printer)
{
    if (!printer)
        return;
    const QSize contents = expandViewport();
    QPainter painter;
    if (painter.begin(printer)) {
        const double scale = printScale(contents, printer->pageRect(QPrinter::DevicePixel).size());
        painter.scale(scale, scale);
        m_page->mainFrame()->render(&painter);
        painter.end();
    }
    restoreViewport();
}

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

void WebViewWrapperWidget::onTitleChanged(const QString& title)
{
    if (m_titleChangedHandler)
        m_titleChangedHandler(title);
}

void WebViewWrapperWidget::onLoadFinished(bool ok)
{
    if (m_loadFinishedHandler)
        m_loadFinishedHandler(ok);
}

void WebViewWrapperWidget::onUnsupportedContent(QNetworkReply* reply)
{
    // The page hands the reply over: drop it without reading.
    if (!reply)
        return;
    reply->abort();
    reply->deleteLater();
}

void WebViewWrapperWidget::onJavaScriptWindowObjectCleared()
{
    for (const std::function<void()>& handler : m_windowObjectClearedHandlers)
        handler();
}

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
    QStringList lines;
    for (const QSslError& error : errors)
        lines << error.errorString();
    const QMessageBox::StandardButton answer = basicGui::prompts().message(this,
        basicGui::IPromptService::Icon::Warning, tr("SSL Error"),
        tr("The identity of the server %1 could not be verified:\n%2\n\nLoad the page anyway?")
            .arg(reply->url().host(), lines.join(QLatin1Char('\n'))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Only the listed errors of this one reply are let through; every other reply asks again.
    if (answer == QMessageBox::Yes)
        reply->ignoreSslErrors(errors);
}

void WebViewWrapperWidget::onDownloadRequested(const QNetworkRequest&)
{
}

void WebViewWrapperWidget::onLinkClicked(const QUrl& url)
{
    if (!locked() && m_linkClickedHandler)
        m_linkClickedHandler(url);
}

void WebViewWrapperWidget::onUrlChanged(const QUrl& url)
{
    if (m_urlChangedHandler)
        m_urlChangedHandler(url);
}

} // namespace modelGui
