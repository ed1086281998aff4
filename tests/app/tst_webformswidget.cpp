/*
 * Checks how WebFormsWidget, as an event filter on its web view, turns touch events into scrolling
 * and holds back mouse moves. TallPage loads a page much taller than the panel; the tests then
 * build touch and mouse events, pass most of them straight to eventFilter, and read its result and
 * the scroll position. A true result means the event is consumed. The filter keeps state between
 * calls: a begin starts a touch, updates scroll by the distance moved, and an end finishes it, so
 * the order of the events matters.
 */
#include <velmarApp/webformswidget.h>

#include <webforms/databasewebinterfacewidget.h>

#include <modelGui/webviewwrapperwidget.h>

#include <navigator/navigatorproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTouchEvent>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

namespace {

using Points = QList<QPointF>;

// Builds an event without sending it. A finger's place in the list becomes its id, so the same
// place in successive events means the same finger.
QTouchEvent touch(QEvent::Type type, const Points& positions)
{
    // Static, so that the touch device is created once and shared by the events of all tests here.
    static QTouchDevice* device = QTest::createTouchDevice();
    QList<QTouchEvent::TouchPoint> points;
    for (int i = 0; i < positions.size(); ++i) {
        QTouchEvent::TouchPoint point(i);
        point.setPos(positions[i]);
        point.setState(type == QEvent::TouchBegin ? Qt::TouchPointPressed
                : type == QEvent::TouchEnd        ? Qt::TouchPointReleased
                                                  : Qt::TouchPointMoved);
        points.append(point);
    }
    return QTouchEvent(type, device, Qt::NoModifier, Qt::TouchPointStates(), points);
}

QMouseEvent mouseMove()
{
    return QMouseEvent(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
}

// The web-forms page showing a page much taller than the view.
struct TallPage
{
    // Declared before the panel, which is constructed with its address and is destroyed before it.
    velmarCore::NavigatorProject navigator;
    WebFormsWidget panel {&navigator};
    QWebView* view = nullptr;

    TallPage()
    {
        panel.resize(400, 400);
        panel.show();
        modelGui::WebViewWrapperWidget* wrapper = panel.formView()->getWebViewWrapper();
        view = wrapper->webView();
        // The spy has to exist before setHtml, because the page may finish loading within that
        // call. Then the signal is already counted, and waiting for another would run into the
        // timeout.
        QSignalSpy loaded(wrapper->page(), &QWebPage::loadFinished);
        wrapper->setHtml(QStringLiteral(
            "<html><body style='margin:0'><div style='height:5000px;width:10px'></div></body></html>"));
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
    }

    int scrolled() const { return view->page()->mainFrame()->scrollPosition().y(); }
    bool filter(QObject* watched, QEvent* event) { return panel.eventFilter(watched, event); }
};

} // namespace

// One-finger drags over the web-forms page scroll the page.
class TestWebFormsWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void theViewGoesThroughTheFilter()
    {
        TallPage page;
        QVERIFY(page.view->testAttribute(Qt::WA_AcceptTouchEvents));
        // Sent through Qt instead of handed to the filter. The mouse move is consumed only if the
        // panel saw this begin, which shows that the filter is installed on the view.
        QTouchEvent begin = touch(QEvent::TouchBegin, {QPointF(100, 200)});
        QCoreApplication::sendEvent(page.view, &begin);
        QMouseEvent move = mouseMove();
        QVERIFY(page.panel.eventFilter(page.view, &move));
    }

    void aFingerMovingUpScrollsThePageDown()
    {
        TallPage page;
        // From 200.4 up to 160 is 40.4 pixels, which scrolls by 40; the next update, from 160 to
        // 150, adds 10 and gives 50. The touch events themselves are not consumed and go on to the
        // view.
        QTouchEvent begin = touch(QEvent::TouchBegin, {QPointF(100.4, 200.4)});
        QVERIFY(!page.filter(page.view, &begin));
        QTouchEvent up = touch(QEvent::TouchUpdate, {QPointF(100, 160)});
        QVERIFY(!page.filter(page.view, &up));
        QCOMPARE(page.scrolled(), 40);
        QTouchEvent further = touch(QEvent::TouchUpdate, {QPointF(100, 150)});
        page.filter(page.view, &further);
        QCOMPARE(page.scrolled(), 50);
    }

    void onlyTheFirstFingerCounts()
    {
        TallPage page;
        QTouchEvent begin = touch(QEvent::TouchBegin, {QPointF(100, 200), QPointF(300, 300)});
        page.filter(page.view, &begin);
        // The first finger moves up by 20 and the second by 300; the page scrolls by 20 alone.
        QTouchEvent moved = touch(QEvent::TouchUpdate, {QPointF(100, 180), QPointF(300, 0)});
        page.filter(page.view, &moved);
        QCOMPARE(page.scrolled(), 20);
    }

    void anUpdateWithoutBeginIsConsumed()
    {
        TallPage page;
        // No begin came before, so there is no position to measure from: the update is swallowed
        // and the page stays at 0.
        QTouchEvent up = touch(QEvent::TouchUpdate, {QPointF(100, 100)});
        QVERIFY(page.filter(page.view, &up));
        QCOMPARE(page.scrolled(), 0);
    }

    void mouseMovesAreConsumedOnlyDuringATouch()
    {
        TallPage page;
        // The same move is offered three times, before, during and after a touch, so only the
        // state kept by the filter can change the answer.
        QMouseEvent move = mouseMove();
        QVERIFY(!page.filter(page.view, &move));
        QTouchEvent begin = touch(QEvent::TouchBegin, {QPointF(1, 1)});
        page.filter(page.view, &begin);
        QVERIFY(page.filter(page.view, &move));
        QTouchEvent end = touch(QEvent::TouchEnd, {QPointF(1, 1)});
        QVERIFY(!page.filter(page.view, &end));
        QVERIFY(!page.filter(page.view, &move));
    }

    void onlyObjectsNamedLikeAWebViewAreFiltered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("filtered");
        // The name has to contain "webview" in upper or lower case, at its end as in "pageWebView"
        // or as the whole name.
        QTest::newRow("webView") << "webView" << true;
        QTest::newRow("pageWebView") << "pageWebView" << true;
        QTest::newRow("upper case") << "MYWEBVIEW" << true;
        QTest::newRow("navigation bar") << "frameURL" << false;
    }
    void onlyObjectsNamedLikeAWebViewAreFiltered()
    {
        QFETCH(QString, name);
        QFETCH(bool, filtered);
        TallPage page;
        // A plain QObject, so that nothing but its name can decide.
        QObject watched;
        watched.setObjectName(name);
        QTouchEvent begin = touch(QEvent::TouchBegin, {QPointF(1, 1)});
        // Starts a touch on the real view first; without one the move would pass whatever the
        // name, and the rows expecting true would fail.
        page.filter(page.view, &begin);
        QMouseEvent move = mouseMove();
        QCOMPARE(page.filter(&watched, &move), filtered);
    }
};

VELMAR_TEST(TestWebFormsWidget)
#include "tst_webformswidget.moc"
