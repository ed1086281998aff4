/*
 * Drives the web view wrapper through its static gate: with the gate closed, calls to show a page
 * are held back, and after opening it the tests check which page, title, request or clicked link
 * came through. The gate is shared by all wrappers, so a test can close it before or after
 * building one and open it from another's button. Pages are told apart by their titles, and a spy
 * on loadFinished marks when a load is over. Further tests cover certificates, the log-in dialog,
 * printing, pictures, long scripts and console messages, with prompts answered by recorders so
 * that no dialog waits for a user.
 */
#include "../navigator/testwebserver.h"

#include <modelGui/webviewwrapperwidget.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

using modelGui::WebViewWrapperWidget;

namespace {

QString pageTitle(const QString& title)
{
    return QStringLiteral("<html><head><title>%1</title></head><body></body></html>").arg(title);
}

// Index 0 is the page shown while the gate is closed, 1 the one with the web view. The stack is
// looked up by object name without a null check, so renaming it in the widget crashes the tests
// here.
int shownPage(const WebViewWrapperWidget& wrapper)
{
    return wrapper.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex();
}

QByteArray titledPage(const QByteArray& head)
{
    // "GET /name HTTP/1.1": the page is titled with its name.
    const QByteArray name = head.split(' ').value(1).mid(1);
    // For "GET /second HTTP/1.1" the second word is "/second" and the title becomes "second". A
    // request line without a second word gives an empty title, as value() returns an empty array
    // when out of range.
    return testSupport::httpAnswer(QByteArrayLiteral("200 OK"),
        "<html><head><title>" + name + "</title></head><body></body></html>",
        QByteArrayLiteral("Content-Type: text/html\r\n"));
}

// Records what the log-in dialog shows and cancels it.
class AuthenticationRecorder : public testSupport::ScopedPrompts
{
public:
    // Reads the fields while the dialog still exists, then answers as if the user had cancelled,
    // which lets the pending load come to an end.
    int runDialog(QDialog* dialog) override
    {
        titles << dialog->windowTitle();
        user = dialog->findChild<QLineEdit*>(QStringLiteral("userEdit"))->text();
        password = dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->text();
        message = dialog->findChild<QLabel*>(QStringLiteral("labelMessage"))->text();
        site = dialog->findChild<QLabel*>(QStringLiteral("siteDescription"))->text();
        return QDialog::Rejected;
    }

    // Grows by one entry per dialog, so its length also tells how often the user was asked; the
    // other fields keep only the last dialog's texts.
    QStringList titles;
    QString user;
    QString password;
    QString message;
    QString site;
};

} // namespace

// The gate in front of the embedded pages: what is held back while it is closed and what one
// "UNLOCK" releases.
class TestWebViewWrapper : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one, so
    // singleton state does not leak into the next.
    void cleanup() { testSupport::resetSingletons(); }

    void onlyTheLastHeldBackRequestLoadsOnUnlock()
    {
        WebViewWrapperWidget wrapper;
        WebViewWrapperWidget::lockAll();
        QCOMPARE(shownPage(wrapper), 0);
        wrapper.setHtml(pageTitle(QStringLiteral("first")));
        wrapper.setHtml(pageTitle(QStringLiteral("second")));
        QVERIFY(!wrapper.evaluateJavaScript(QStringLiteral("1 + 1")).isValid());
        QVERIFY(wrapper.findAll(QStringLiteral("body")).count() == 0);

        // The spy is made after the held-back calls and before the click, so what it counts
        // belongs to the unlock.
        QSignalSpy loaded(wrapper.page(), &QWebPage::loadFinished);
        wrapper.findChild<QPushButton*>(QStringLiteral("pushButtonUnlock"))->click();
        // The load may finish inside the click itself. wait() sees only later signals, so the
        // count is looked at first; waiting alone could run into the timeout.
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        QCOMPARE(wrapper.title(), QStringLiteral("second"));
        QCOMPARE(shownPage(wrapper), 1);
        QCOMPARE(wrapper.evaluateJavaScript(QStringLiteral("1 + 1")).toInt(), 2);
    }

    void lockingAgainDropsWhatWasHeldBack()
    {
        WebViewWrapperWidget wrapper;
        WebViewWrapperWidget::lockAll();
        wrapper.setHtml(pageTitle(QStringLiteral("dropped")));
        WebViewWrapperWidget::lockAll();
        WebViewWrapperWidget::unlockAll();
        // No load is expected here, so there is no signal to wait for; the pause gives a wrongly
        // kept page time to appear.
        QTest::qWait(50);
        QVERIFY(wrapper.title() != QStringLiteral("dropped"));
        QCOMPARE(shownPage(wrapper), 1);
    }

    // The page shown before the gate closes does not go on behind it: its timers stop with it.
    void closingTheGateStopsThePageShown()
    {
        WebViewWrapperWidget wrapper;
        QSignalSpy loaded(wrapper.page(), &QWebPage::loadFinished);
        wrapper.setHtml(QStringLiteral("<html><head><title>ticking</title><script>"
                                       "window.ticks = 0; setInterval(function() {"
                                       " document.title = 'tick ' + (++window.ticks); }, 10);"
                                       "</script></head></html>"));
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        // The first tick can come after loadFinished. Seeing one proves that the timer ran before
        // the gate closed, without which the check for its stop would mean nothing.
        QTRY_VERIFY(wrapper.title().startsWith(QLatin1String("tick ")));

        WebViewWrapperWidget::lockAll();
        QCOMPARE(shownPage(wrapper), 0);
        QCOMPARE(wrapper.url(), QUrl(QStringLiteral("about:blank")));
        const QString stopped = wrapper.title();
        // Long enough for about ten rounds of the 10 ms timer, had it gone on.
        QTest::qWait(100);
        QCOMPARE(wrapper.title(), stopped);
        // An unchanged title alone would also fit a frozen "tick 7" left on show; this rules out
        // that the old page is still there.
        QVERIFY(!stopped.startsWith(QLatin1String("tick ")));
    }

    void oneUnlockReleasesEveryWrapper()
    {
        WebViewWrapperWidget first;
        WebViewWrapperWidget::lockAll();
        // Built after the gate closed, yet it must start closed as well: the state belongs to the
        // gate, not to the wrappers present when it was closed.
        WebViewWrapperWidget second;
        QCOMPARE(shownPage(second), 0);
        first.setHtml(pageTitle(QStringLiteral("one")));
        second.setHtml(pageTitle(QStringLiteral("two")));
        // Watches the second wrapper although the button of the first is clicked. The first one's
        // title is polled further down, because the two loads may end in either order.
        QSignalSpy loaded(second.page(), &QWebPage::loadFinished);
        first.findChild<QPushButton*>(QStringLiteral("pushButtonUnlock"))->click();
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        QTRY_COMPARE(first.title(), QStringLiteral("one"));
        QCOMPARE(second.title(), QStringLiteral("two"));
        QCOMPARE(shownPage(first), 1);
        QCOMPARE(shownPage(second), 1);
    }

    void clickedLinksReachTheHandlerOnlyWhileOpen()
    {
        WebViewWrapperWidget wrapper;
        QList<QUrl> clicked;
        wrapper.setLinkClickedHandler([&clicked](const QUrl& url) { clicked.append(url); });
        const QUrl link(QStringLiteral("http://127.0.0.1/a.html"));
        WebViewWrapperWidget::lockAll();
        // Emitting the view's signal stands in for a click, so no page has to be loaded.
        emit wrapper.webView()->linkClicked(link);
        QVERIFY(clicked.isEmpty());
        WebViewWrapperWidget::unlockAll();
        emit wrapper.webView()->linkClicked(link);
        // One entry, not two: the link clicked while the gate was closed is dropped, not kept for
        // the unlock.
        QCOMPARE(clicked, QList<QUrl>({link}));
    }

    void theServerSeesOnlyTheLastHeldBackUrl()
    {
        testSupport::TestWebServer server;
        server.respond = titledPage;
        WebViewWrapperWidget wrapper;
        WebViewWrapperWidget::lockAll();
        wrapper.setUrl(server.url(QStringLiteral("/first")));
        wrapper.setUrl(server.url(QStringLiteral("/second")));
        // Runs the event loop so that a request sent in spite of the gate would reach the server
        // before the check.
        QTest::qWait(100);
        QVERIFY(server.requests.isEmpty());

        QSignalSpy loaded(wrapper.page(), &QWebPage::loadFinished);
        WebViewWrapperWidget::unlockAll();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(wrapper.title(), QStringLiteral("second"));
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(server.requests.first().startsWith("GET /second "));
    }

    void onlyVerifiedCertificatesLoad_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("certificate of its own fails unasked") << false;
        QTest::newRow("trusted certificate loads") << true;
    }

    // The network stack verifies the server: a certificate it cannot verify fails the page
    // before the server sees a request, and nothing is asked.
    void onlyVerifiedCertificatesLoad()
    {
        QFETCH(bool, trusted);
        if (!QSslSocket::supportsSsl())
            QSKIP("No TLS support in this Qt.");
        testSupport::ScopedPrompts prompts;
        const QString certificateFile = testSupport::dataPath(QStringLiteral("tls/selfsigned.crt"));
        testSupport::TlsTestServer server(
            certificateFile, testSupport::dataPath(QStringLiteral("tls/selfsigned.key")));
        QVERIFY(server.isReady());
        server.respond = titledPage;
        // The default configuration holds for the whole process, so it is kept to be put back.
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        if (trusted) {
            QSslConfiguration configuration = original;
            // A self-signed certificate is its own issuer, so listing it as the authority is
            // enough for the verification to succeed.
            configuration.setCaCertificates(QSslCertificate::fromPath(certificateFile));
            QSslConfiguration::setDefaultConfiguration(configuration);
        }
        WebViewWrapperWidget wrapper;
        QSignalSpy loaded(wrapper.page(), &QWebPage::loadFinished);
        wrapper.setUrl(server.url(QStringLiteral("/secure")));
        const bool finished = loaded.wait(20000);
        // Put back before the first check after the load: a failing QVERIFY returns at once and
        // would leave the changed configuration to later tests.
        QSslConfiguration::setDefaultConfiguration(original);
        QVERIFY(finished);

        QCOMPARE(prompts.askedTitles(), QStringList());
        QCOMPARE(loaded.first().first().toBool(), trusted);
        QCOMPARE(wrapper.title() == QStringLiteral("secure"), trusted);
        QCOMPARE(server.requests.size(), trusted ? 1 : 0);
    }

    void rejectedCredentialsOfTheAddressAreOfferedAgain()
    {
        AuthenticationRecorder prompts;
        testSupport::TestWebServer server;
        // Refuses every request, so the user name and password in the address fail and the wrapper
        // has to ask.
        server.respond = [](const QByteArray&) {
            return testSupport::httpAnswer(QByteArrayLiteral("401 Unauthorized"), "no",
                QByteArrayLiteral("WWW-Authenticate: Basic realm=\"plans\"\r\n"));
        };
        QUrl url = server.url(QStringLiteral("/private"));
        url.setUserName(QStringLiteral("ann"));
        url.setPassword(QStringLiteral("wrong"));
        WebViewWrapperWidget wrapper;
        QSignalSpy loaded(wrapper.page(), &QWebPage::loadFinished);
        wrapper.setUrl(url);
        QVERIFY(loaded.wait(10000));

        QCOMPARE(prompts.titles, QStringList({QStringLiteral("HTTP Authentication Required")}));
        QCOMPARE(prompts.user, QStringLiteral("ann"));
        QCOMPARE(prompts.password, QStringLiteral("wrong"));
        QCOMPARE(prompts.site, QStringLiteral("plans"));
        QCOMPARE(prompts.message,
            QStringLiteral("Wrong authentication data, please enter user name and password."));
    }

    // The scale is the smaller of the width and height ratios. "width limits" has 500 / 1000 = 0.5
    // and 3000 / 3000 = 1, giving 0.5; "height limits" has 2 and 1, giving 1. Empty contents have
    // no ratio and give 1.
    void printScaleFitsTheWholePage_data()
    {
        QTest::addColumn<QSize>("contents");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<double>("scale");
        QTest::newRow("height limits") << QSize(1000, 3000) << QSizeF(2000, 3000) << 1.0;
        QTest::newRow("width limits") << QSize(1000, 3000) << QSizeF(500, 3000) << 0.5;
        QTest::newRow("empty page contents") << QSize(0, 0) << QSizeF(500, 700) << 1.0;
    }

    void printScaleFitsTheWholePage()
    {
        QFETCH(QSize, contents);
        QFETCH(QSizeF, page);
        QFETCH(double, scale);
        QCOMPARE(WebViewWrapperWidget::printScale(contents, page), scale);
    }

    void thePictureHoldsTheWholePage()
    {
        QTemporaryDir folder;
        WebViewWrapperWidget wrapper;
        // Smaller than the 300 by 900 block in both directions, so a picture of the visible part
        // alone would fail the size checks.
        wrapper.resize(200, 150);
        QSignalSpy loaded(wrapper.page(), &QWebPage::loadFinished);
        wrapper.setHtml(QStringLiteral("<html><body style=\"margin:0\">"
                                       "<div style=\"width:300px;height:900px\"></div>"
                                       "</body></html>"));
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        const QString file = folder.filePath(QStringLiteral("page.png"));
        QVERIFY(wrapper.savePicture(file));
        const QImage picture(file);
        QVERIFY(picture.height() >= 900);
        QCOMPARE(picture.size(), wrapper.page()->mainFrame()->contentsSize());
        // Taking the picture must leave the viewport at the view's size, whatever was needed to
        // draw the whole page.
        QCOMPARE(wrapper.page()->viewportSize(), wrapper.webView()->size());
    }

    void longScriptsAskOnlyWhenWanted_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stop");
        QTest::newRow("not asked") << false << int(QMessageBox::Yes) << false;
        QTest::newRow("asked, yes") << true << int(QMessageBox::Yes) << true;
        QTest::newRow("asked, no") << true << int(QMessageBox::No) << false;
    }

    void longScriptsAskOnlyWhenWanted()
    {
        QFETCH(bool, ask);
        QFETCH(int, answer);
        QFETCH(bool, stop);
        testSupport::ScopedPrompts prompts;
        // Queued even when no question is expected: in the "not asked" row a prompt shown by
        // mistake would answer Yes and turn the result to true.
        prompts.enqueue(answer);
        WebViewWrapperWidget wrapper;
        wrapper.setAskToInterruptScripts(ask);
        // The engine asks its page by name, as the slot is not virtual.
        bool interrupted = false;
        // The direct connection runs the slot before the call returns, so the result is filled in
        // for the next check. The call returns false if no slot has this name and signature.
        QVERIFY(QMetaObject::invokeMethod(wrapper.page(), "shouldInterruptJavaScript",
            Qt::DirectConnection, Q_RETURN_ARG(bool, interrupted)));
        QCOMPARE(interrupted, stop);
        QCOMPARE(prompts.askedTitles().size(), ask ? 1 : 0);
    }

    void consoleMessagesCarryTheirLine()
    {
        WebViewWrapperWidget wrapper;
        QTextEdit console;
        wrapper.setConsoleWidget(&console);
        QSignalSpy loaded(wrapper.page(), &QWebPage::loadFinished);
        wrapper.setHtml(QStringLiteral("<html><body>\n<script>noSuchFunction();</script>"
                                       "</body></html>"));
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        QVERIFY(console.toPlainText().startsWith(QStringLiteral("<2>: ")));
        QVERIFY(console.toPlainText().contains(QStringLiteral("noSuchFunction")));
    }
};

// The test class with its Q_OBJECT is declared in a source file, so the moc output has to be
// included after it, under this file's own name.
VELMAR_TEST(TestWebViewWrapper)
#include "tst_webviewwrapper.moc"
