#include <modelGui/webpage.h>
#include <modelGui/webviewwrapperwidget.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

using modelGui::WebViewWrapperWidget;

namespace {

QString pageTitle(const QString& title)
{
    return QStringLiteral("<html><head><title>%1</title></head><body></body></html>").arg(title);
}

int shownPage(const WebViewWrapperWidget& wrapper)
{
    return wrapper.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex();
}

} // namespace

// The gate in front of the embedded pages: what is held back while it is closed and what one
// "UNLOCK" releases.
class TestWebViewWrapper : public QObject
{
    Q_OBJECT

private slots:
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

        QSignalSpy loaded(wrapper.page(), &QWebPage::loadFinished);
        wrapper.findChild<QPushButton*>(QStringLiteral("pushButtonUnlock"))->click();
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
        QTest::qWait(50);
        QVERIFY(wrapper.title() != QStringLiteral("dropped"));
        QCOMPARE(shownPage(wrapper), 1);
    }

    void oneUnlockReleasesEveryWrapper()
    {
        WebViewWrapperWidget first;
        WebViewWrapperWidget::lockAll();
        WebViewWrapperWidget second;
        QCOMPARE(shownPage(second), 0);
        first.setHtml(pageTitle(QStringLiteral("one")));
        second.setHtml(pageTitle(QStringLiteral("two")));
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
        emit wrapper.webView()->linkClicked(link);
        QVERIFY(clicked.isEmpty());
        WebViewWrapperWidget::unlockAll();
        emit wrapper.webView()->linkClicked(link);
        QCOMPARE(clicked, QList<QUrl>({link}));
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

VELMAR_TEST(TestWebViewWrapper)
#include "tst_webviewwrapper.moc"
