/*
 * Drives the web-form host through real page loads and checks what the user and the page's script
 * see. A test builds a host on a temporary project, writes small HTML pages, loads them and
 * evaluates script inside the page to learn which program objects it can reach. Pages are told
 * apart by their titles, and a local web server stands for other sites. Prompt service, desktop
 * URL handlers and user settings outlive a single host, so a test that changes one of them puts it
 * back before it ends.
 */
#include <webforms/databasewebinterfacewidget.h>
#include <webforms/webformselector.h>
#include <webforms/webformsprogresswidget.h>
#include <webforms/webformtrust.h>

#include <navigator/webformsmanager.h>

#include "../navigator/testwebserver.h"

#include <projectapi/navigatorprojectapi.h>
#include <projectapi/projectapi.h>

#include <navigator/navigatorproject.h>

#include <modelGui/webviewwrapperwidget.h>

#include <domainBim/domains.h>
#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/projectlifecycleinfo.h>

#include <model/project.h>

#include <basic/velmarsensor.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using modelGui::WebViewWrapperWidget;
using velmarCoreGui::DataBaseWebInterfaceWidget;

namespace {

// The typeof operator yields "undefined" for an unknown name instead of throwing, so the script
// works on pages without the objects too. "object,object,undefined" means that the first two are
// published and the sensor is not.
const QString ObjectTypes
    = QStringLiteral("typeof velmarAPI + ',' + typeof velmarQuon + ',' + typeof velmarSensor");

// Creates the parent folders first, since QFile does not. The file is closed when the function
// returns, so its content is on disk before a page load reads it. When opening fails, QVERIFY
// marks the test as failed but leaves this helper only.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The body is inserted as it is, without escaping, so a test can pass script, links or frames in
// it.
QByteArray titled(const char* title, const QByteArray& body = QByteArray())
{
    return QByteArrayLiteral("<html><head><title>") + title
        + QByteArrayLiteral("</title></head><body>") + body + QByteArrayLiteral("</body></html>");
}

// Constant readings let a test offer a sensor without a device.
class FixedSensor : public basic::IVelmarSensor
{
public:
    double gpsLongitude() const override { return 1; }
    double gpsLatitude() const override { return 2; }
    double compassDegrees() const override { return 3; }
    double inclinometerDegrees() const override { return 4; }
};

// Records the addresses the desktop is asked to open.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    // The handler is registered for the whole process and called by the slot's name, so "open"
    // must stay a slot with one QUrl argument. The destructor has to unregister it, or the desktop
    // services would keep pointing to a destroyed object.
    explicit DesktopRecorder(const QString& scheme)
        : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~DesktopRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QString m_scheme;
};

// A navigator whose project file lies in <temp>/p, with the host of its web forms.
struct FormHost
{
    QTemporaryDir temp;
    velmarCore::NavigatorProject navigator;
    std::unique_ptr<DataBaseWebInterfaceWidget> host;

    FormHost()
    {
        // The info is a local object here, so the new file name takes effect through
        // setProjectInfo. The forms manager gets the folder in a call of its own, and both are
        // done before the host is created.
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        info.setFileName(projectDir() + QStringLiteral("/project.pfs"));
        navigator.setProjectInfo(info);
        navigator.getWebFormsManager().setProjectDirectory(projectDir());
        host = std::make_unique<DataBaseWebInterfaceWidget>(&navigator);
    }
    // The host was built with a pointer to the navigator, so it has to go first.
    ~FormHost() { host.reset(); }

    // The project lies one level below the temporary folder, so a test can put files beside the
    // project and still have them removed at the end.
    QString projectDir() const { return temp.path() + QStringLiteral("/p"); }
    WebViewWrapperWidget* page() const { return host->getWebViewWrapper(); }
    // Text is the common form of the results. A script without a result gives an empty string.
    QString js(const QString& script) const
    {
        return page()->evaluateJavaScript(script).toString();
    }

    // Runs the step and waits until the page finished loading.
    bool load(const std::function<void()>& step)
    {
        // The spy exists before the step runs, so a load that finishes inside the step is counted.
        // Only without one does it wait, up to 5 seconds; calling wait() first would miss a signal
        // that already came. The signal's success flag is not looked at, so a load that ended in
        // an error returns true as well.
        QSignalSpy loaded(page()->page(), &QWebPage::loadFinished);
        step();
        return loaded.count() > 0 || loaded.wait(5000);
    }
};

} // namespace

// The web-form host: what it loads, what a page finds in its script window, where links go.
class TestDataBaseWebInterfaceWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, when the test's local host is
    // already destroyed.
    void cleanup() { testSupport::resetSingletons(); }

    void aLocalFormGetsTheScriptObjectsAndItsTitle()
    {
        FormHost form;
        const QString file = form.projectDir() + QStringLiteral("/forms/a.html");
        writeFile(file, titled("Form A"));
        QVERIFY(form.load([&] { form.host->loadUrl(file); }));
        // The host was given a plain path; page and address line both show it as a file URL.
        QCOMPARE(form.page()->url(), QUrl::fromLocalFile(file));
        QCOMPARE(form.host->findChild<QLineEdit*>(QStringLiteral("lineEditURL"))->text(),
            QUrl::fromLocalFile(file).toString());
        // The header label holds the page title wrapped in rich text, so the comparison includes
        // the markup.
        QCOMPARE(form.host->findChild<QLabel*>(QStringLiteral("labelHeaderTitle"))->text(),
            QStringLiteral("<html><head/><body><p>Form A</p></body></html>"));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,undefined"));
        // Calls a method through the published object, which shows that it works and is not merely
        // present.
        QCOMPARE(form.page()
                     ->evaluateJavaScript(QStringLiteral("velmarQuon.getZoomFactor()"))
                     .toDouble(),
            1.0);
    }

    void theSensorIsPublishedOnlyWhenTheProgramHasOne()
    {
        FormHost form;
        FixedSensor sensor;
        basic::VelmarSensor wrapper(&sensor);
        // The sensor is set before the load, because the script objects are handed over when a
        // page is loaded.
        form.navigator.setSensor(&wrapper);
        const QString file = form.projectDir() + QStringLiteral("/a.html");
        writeFile(file, titled("A"));
        QVERIFY(form.load([&] { form.host->loadUrl(file); }));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,object"));
        // Sensor and wrapper are declared after the form and are destroyed before it, so the
        // navigator has to drop its pointer here.
        form.navigator.setSensor(nullptr);
    }

    void everyLoadGetsAFreshApiObject()
    {
        FormHost form;
        const QString file = form.projectDir() + QStringLiteral("/a.html");
        writeFile(file, titled("A"));
        // The engine publishes when the page's script first runs.
        QVERIFY(form.load([&] { form.host->loadUrl(file); }));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,undefined"));
        // A QPointer becomes null when its object is deleted. The check after the second load
        // therefore proves that the old object is gone, not just that the host now returns another
        // one.
        QPointer<velmarCore::ProjectAPI> first = form.host->scriptApi();
        QVERIFY(first);
        QVERIFY(form.load([&] { form.host->loadUrl(file); }));
        // The page has no script of its own, so this evaluation is what makes the engine publish
        // the objects. It has to come before the check of scriptApi() below.
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,undefined"));
        QVERIFY(!first);
        QVERIFY(form.host->scriptApi());
    }

    // The page's script hears the changes of the project and the 4D simulation through the
    // signals of its "velmarAPI".
    void thePageHearsChangesAndTheSimulation()
    {
        FormHost form;
        const QString file = form.projectDir() + QStringLiteral("/a.html");
        // The script connects while the page loads, so its handlers are in place before the test
        // triggers a change. Each handler appends one word to "heard", which keeps the order of
        // the signals.
        writeFile(file,
            titled("A",
                "<script>var heard = [];"
                "velmarAPI.selectionChangedByDomain.connect(function(d) { heard.push(d); });"
                "velmarAPI.simulationActivated.connect(function(on) { heard.push('4d ' + on); });"
                "velmarAPI.simulationDateChanged.connect(function(t) { heard.push('date'); });"
                "</script>"));
        QVERIFY(form.load([&] { form.host->loadUrl(file); }));
        model::IProject* activities = form.navigator.getDomainActivities()->getProject();
        // Selection and tick together must produce exactly one "activities" entry; a second signal
        // would show up in the joined text.
        activities->setSelected(nullptr, true);
        activities->updateTick(0);
        form.host->delegateSimulationActivated(true);
        form.host->delegateSimulationDateChanged(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
        // The date handler pushes a fixed word, so this checks that the signal arrives once and
        // last, not which date it carries.
        QCOMPARE(
            form.js(QStringLiteral("heard.join(',')")), QStringLiteral("activities,4d true,date"));
    }

    void anInvalidUrlChangesNothing()
    {
        FormHost form;
        auto* line = form.host->findChild<QLineEdit*>(QStringLiteral("lineEditURL"));
        line->setText(QStringLiteral("kept"));
        // The bracket of the IPv6 host is never closed, which makes the URL invalid. The text set
        // before acts as a marker: a host that took the address would have overwritten it.
        form.host->loadUrl(QStringLiteral("http://[::1"));
        QCOMPARE(line->text(), QStringLiteral("kept"));
    }

    void withoutHomeFormTheNoticeShows()
    {
        FormHost form;
        // Neither a form file nor a source was set up, so no home form can be found. The notice is
        // itself a page, which is why waiting for a finished load works here.
        QVERIFY(form.load([&] { form.host->reloadPage(); }));
        QCOMPARE(form.js(QStringLiteral("document.body.innerText")),
            QStringLiteral("(No DbInputForm.html)"));
    }

    void projectLinksStayInTheProjectFolder()
    {
        FormHost form;
        const QString target = form.projectDir() + QStringLiteral("/forms/b.html");
        writeFile(target, titled("B"));
        QVERIFY(form.load([&] {
            emit form.page()->webView()->linkClicked(
                QUrl(QStringLiteral("velmarproject://forms/b.html")));
        }));
        QCOMPARE(form.page()->url(), QUrl::fromLocalFile(target));

        const QUrl before = form.page()->url();
        writeFile(form.temp.path() + QStringLiteral("/secret.html"), titled("Secret"));
        // From p/forms the first ".." leads to p and the second to the temporary folder, where
        // secret.html does exist. The page therefore stays because the link is refused, not
        // because the file is absent.
        emit form.page()->webView()->linkClicked(
            QUrl(QStringLiteral("velmarproject://forms/../../secret.html")));
        // No load is expected, so there is no signal to wait for. The pause gives an unwanted load
        // time to show itself.
        QTest::qWait(100);
        QCOMPARE(form.page()->url(), before);
        QCOMPARE(form.page()->title(), QStringLiteral("B"));
    }

    void filesOutsideTheAllowedFoldersCannotBeRead()
    {
        FormHost form;
        writeFile(form.temp.path() + QStringLiteral("/outside.txt"), "outside");
        writeFile(form.projectDir() + QStringLiteral("/inside.txt"), "inside");
        const QString file = form.projectDir() + QStringLiteral("/a.html");
        writeFile(file, titled("A"));
        QVERIFY(form.load([&] { form.host->loadUrl(file); }));
        // The request is synchronous, so the function can return the text directly. An exception
        // is turned into 'failed', and %1 takes the file's address.
        const QString read = QStringLiteral(
            "(function(name) { try { var r = new XMLHttpRequest(); r.open('GET', name, false);"
            " r.send(); return r.responseText; } catch (e) { return 'failed'; } })('%1')");
        // This read has to succeed first. It shows that file requests work from this page, so the
        // refusal below is due to the other file's place.
        QCOMPARE(
            form.js(read.arg(QUrl::fromLocalFile(form.projectDir() + "/inside.txt").toString())),
            QStringLiteral("inside"));
        // The check accepts an error as well as an empty answer; only the file's real content
        // would fail it.
        QVERIFY(form.js(read.arg(QUrl::fromLocalFile(form.temp.path() + "/outside.txt").toString()))
            != QStringLiteral("outside"));
    }

    // A global form trusts the pages below its folder; a page on plain http is never trusted,
    // whoever names it.
    void pagesElsewhereRunWithoutTheScriptObjects()
    {
        FormHost form;
        // These forms lie outside the project folder, so what their pages get comes from the
        // source list and not from the project.
        const QString forms = form.temp.path() + QStringLiteral("/global/forms");
        writeFile(forms + QStringLiteral("/index.html"), titled("Index"));
        writeFile(forms + QStringLiteral("/two.html"), titled("Two"));
        writeFile(form.temp.path() + QStringLiteral("/global/other.html"), titled("Other"));
        form.navigator.getWebFormsManager().setSources({forms + QStringLiteral("/index.html")});
        QVERIFY(form.load([&] { form.host->reloadPage(); }));
        QCOMPARE(form.page()->title(), QStringLiteral("Index"));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,undefined"));

        // Script inside the page changes the address, so these loads do not pass through loadUrl
        // of the host.
        const QString go = QStringLiteral("window.location.href = '%1'");
        QVERIFY(form.load([&] {
            form.js(go.arg(QUrl::fromLocalFile(forms + QStringLiteral("/two.html")).toString()));
        }));
        QCOMPARE(form.page()->title(), QStringLiteral("Two"));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,undefined"));

        // A page beside the source's folder is not even read.
        QVERIFY(form.load([&] {
            form.js(
                go.arg(QUrl::fromLocalFile(form.temp.path() + QStringLiteral("/global/other.html"))
                           .toString()));
        }));
        // The load helper also returns for a load that failed, so the title has to tell whether
        // the page was shown.
        QVERIFY(form.page()->title() != QLatin1String("Other"));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("undefined,undefined,undefined"));

        testSupport::TestWebServer server;
        server.respond = [](const QByteArray&) {
            return testSupport::httpAnswer(
                "200 OK", titled("Plain"), QByteArrayLiteral("Content-Type: text/html\r\n"));
        };
        // The list now names the server's form, and the home form is loaded from there. Being a
        // listed source is not enough over plain http: the page is shown but finds no objects.
        form.navigator.getWebFormsManager().setSources(
            {server.url(QStringLiteral("/forms/index.html")).toString()});
        QVERIFY(form.load([&] { form.host->reloadPage(); }));
        QCOMPARE(form.page()->title(), QStringLiteral("Plain"));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("undefined,undefined,undefined"));
    }

    // However a page of another address is reached from a trusted form, it finds none of the
    // script objects; the trusted form itself has them.
    void onlyTheProgramsFormsGetTheScriptObjects_data()
    {
        // The test finds its step by this text, so a new row needs either an entry in both the
        // step array and the path list, or a branch of its own as "frame" has.
        QTest::addColumn<QString>("path");
        QTest::newRow("url bar") << "url bar";
        QTest::newRow("loadUrl from the form's script") << "script";
        QTest::newRow("link") << "link";
        QTest::newRow("script sets the location") << "location";
        QTest::newRow("redirect rule") << "redirect rule";
        QTest::newRow("redirect of the server") << "server redirect";
        QTest::newRow("frame inside the form") << "frame";
    }

    void onlyTheProgramsFormsGetTheScriptObjects()
    {
        QFETCH(QString, path);
        FormHost form;
        testSupport::TestWebServer server;
        server.respond = [&server](const QByteArray& head) {
            // The second word of the request line is the path: "GET /forms/start.html HTTP/1.1"
            // gives "/forms/start.html". That path answers with a redirect, any other with the
            // page "Elsewhere".
            const QByteArray requested = head.split(' ').value(1);
            if (requested == "/forms/start.html")
                return testSupport::httpAnswer("302 Found", QByteArray(),
                    "Location: " + server.url(QStringLiteral("/other/page.html")).toEncoded()
                        + "\r\n");
            return testSupport::httpAnswer(
                "200 OK", titled("Elsewhere"), QByteArrayLiteral("Content-Type: text/html\r\n"));
        };
        const QString elsewhere = server.url(QStringLiteral("/other/page.html")).toString();
        const QString file = form.projectDir() + QStringLiteral("/forms/a.html");
        // Only the frame row embeds the other page. In the remaining rows the form itself must not
        // contact the server, so that arriving there is the work of the step.
        const QByteArray frame = path == QLatin1String("frame")
            ? "<iframe src=\"" + elsewhere.toUtf8() + "\"></iframe>"
            : QByteArray();
        writeFile(file,
            titled("Form", "<a id=\"go\" href=\"" + elsewhere.toUtf8() + "\">go</a>" + frame));
        QVERIFY(form.load([&] { form.host->loadUrl(file); }));
        // The starting point: the form has its objects before the step runs, so their absence
        // afterwards comes from the change of page.
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,undefined"));

        if (path == QLatin1String("frame")) {
            QWebFrame* child = nullptr;
            // The frame loads on its own time, so the condition is repeated until it exists and
            // has its title. value(0) gives null while there is no child frame, and the assignment
            // keeps the last one found.
            QTRY_VERIFY((child = form.page()->page()->mainFrame()->childFrames().value(0))
                && child->title() == QLatin1String("Elsewhere"));
            QCOMPARE(child->evaluateJavaScript(ObjectTypes).toString(),
                QStringLiteral("undefined,undefined,undefined"));
            // The frame must not reach the objects by way of its parent either. An exception or
            // "undefined" is accepted, since both keep the object away.
            QVERIFY(child
                        ->evaluateJavaScript(
                            QStringLiteral("(function() { try { return typeof parent.velmarAPI; }"
                                           " catch (e) { return 'blocked'; } })()"))
                        .toString()
                != QLatin1String("object"));
            return;
        }
        // The order must match the path list below, because a step is picked by index: "link" is
        // at 2 and so runs the third lambda.
        const std::function<void()> steps[] = {
            [&] {
                auto* line = form.host->findChild<QLineEdit*>(QStringLiteral("lineEditURL"));
                line->setText(elsewhere);
                QTest::keyClick(line, Qt::Key_Return);
            },
            [&] { form.js(QStringLiteral("velmarQuon.loadUrl('%1')").arg(elsewhere)); },
            [&] {
                // The click is dispatched in the document, so it takes the engine's own way for
                // links instead of an emitted signal.
                form.js(QStringLiteral("var e = document.createEvent('MouseEvents');"
                                       " e.initEvent('click', true, true);"
                                       " document.getElementById('go').dispatchEvent(e);"));
            },
            [&] { form.js(QStringLiteral("window.location.href = '%1'").arg(elsewhere)); },
            [&] {
                // The rule replaces the project folder's URL by the server's /other, so page.html
                // in the project becomes /other/page.html. The file exists with the title "Own",
                // so a rule that did not apply would show in the title.
                writeFile(form.projectDir() + QStringLiteral("/page.html"), titled("Own"));
                form.host->redirectUrl(QUrl::fromLocalFile(form.projectDir()).toString(),
                    server.url(QStringLiteral("/other")).toString());
                form.host->loadUrl(
                    QUrl::fromLocalFile(form.projectDir() + "/page.html").toString());
            },
            [&] {
                const QString start = server.url(QStringLiteral("/forms/start.html")).toString();
                // The start address is a bookmark, but the server's 302 answer leads on to another
                // one. What counts is the page finally reached.
                form.navigator.getWebFormsManager().setBookmark(start, QStringLiteral("Start"));
                form.host->loadUrl(start);
            },
        };
        const QStringList paths {QStringLiteral("url bar"), QStringLiteral("script"),
            QStringLiteral("link"), QStringLiteral("location"), QStringLiteral("redirect rule"),
            QStringLiteral("server redirect")};
        // The result is not checked, since a redirect can end more than one load. The title below,
        // tried repeatedly, decides when the last page is there.
        form.load(steps[paths.indexOf(path)]);
        QTRY_COMPARE(form.page()->title(), QStringLiteral("Elsewhere"));
        QCOMPARE(form.page()->url().toString(), elsewhere);
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("undefined,undefined,undefined"));
        QVERIFY(!form.host->scriptApi());
    }

    void theProgressPanelCoversThePageWhileItShows()
    {
        FormHost form;
        DataBaseWebInterfaceWidget& host = *form.host;
        auto* console = host.findChild<QTextBrowser*>(QStringLiteral("textBrowserDebugConsole"));
        // The state is 0 before a panel was shown, 1 while it shows and 2 after its button closed
        // it.
        QCOMPARE(host.getProgressState(), 0);
        // Without a panel this message goes nowhere, while the console variant still writes to the
        // debug console. Neither of them creates a panel; the first showProgress does.
        host.showProgressMessage(QStringLiteral("lost"));
        host.showProgressMessageConsole(QStringLiteral("kept"));
        QVERIFY(!host.findChild<velmarCoreGui::WebFormsProgressWidget*>());
        QVERIFY(console->toPlainText().endsWith(QLatin1String("kept")));

        // With no options, text, bar and label show and the title frame stays hidden. The page is
        // disabled for as long as the panel covers it.
        host.showProgress({});
        auto* panel = host.findChild<velmarCoreGui::WebFormsProgressWidget*>();
        QVERIFY(panel);
        const velmarCoreGui::WebFormsProgressWidget::Form& ui = panel->form();
        QCOMPARE(host.getProgressState(), 1);
        QVERIFY(
            !ui.textBrowser->isHidden() && !ui.progressBar->isHidden() && !ui.label->isHidden());
        QVERIFY(ui.frameTitle->isHidden());
        QVERIFY(!form.page()->isEnabled());

        host.showProgressValue(0.257);
        // 0.257 is 25.7 percent; the fraction is cut off, not rounded to 26.
        QCOMPARE(ui.progressBar->value(), 25);
        host.showProgressMessage(QStringLiteral("step"));
        host.showProgressMessageLabel(QStringLiteral("label"));
        QCOMPARE(ui.textBrowser->toPlainText(), QStringLiteral("step"));
        QCOMPARE(ui.label->text(), QStringLiteral("label"));

        // A further call changes the visible parts of the same panel. The text "step" written
        // before stays, so progress output survives a change of layout.
        host.showProgress(
            {{QStringLiteral("title"), QStringLiteral("Job")}, {QStringLiteral("bar"), false}});
        QVERIFY(!ui.frameTitle->isHidden());
        QVERIFY(ui.toolButtonClose->isHidden());
        QVERIFY(ui.progressBar->isHidden());
        QCOMPARE(ui.textBrowser->toPlainText(), QStringLiteral("step"));

        // This call names no title, yet the title frame shows together with the close button.
        host.showProgress({{QStringLiteral("closeButton"), true}});
        QVERIFY(!ui.frameTitle->isHidden());
        QVERIFY(!ui.toolButtonClose->isHidden());
        // Closing also empties text and bar, so the next use of the panel starts fresh, and it
        // gives the page back to the user.
        ui.toolButtonClose->click();
        QCOMPARE(host.getProgressState(), 2);
        QVERIFY(form.page()->isEnabled());
        QVERIFY(ui.textBrowser->toPlainText().isEmpty());
        QCOMPARE(ui.progressBar->value(), 0);
    }

    // Whatever number the page hands over, the bar shows a percentage from 0 to 100.
    void theProgressBarTakesAnyNumber_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("shown");
        // Converting NaN or a value like 1e300 to int is undefined in C++, so the limits have to
        // be applied to the double. 1.5 would be 150 and is held at 100, while 0.999 gives 99
        // because full must mean finished.
        QTest::newRow("not a number") << std::nan("") << 0;
        QTest::newRow("huge") << 1e300 << 100;
        QTest::newRow("hugely negative") << -1e300 << 0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 100;
        QTest::newRow("above one") << 1.5 << 100;
        QTest::newRow("last percent") << 0.999 << 99;
    }
    void theProgressBarTakesAnyNumber()
    {
        QFETCH(double, fraction);
        QFETCH(int, shown);
        velmarCoreGui::WebFormsProgressWidget panel;
        // Sets the bar to 50 first. An expected 0 then proves that the value was really written,
        // not that the bar was left at its start.
        panel.setValue(0.5);
        panel.setValue(fraction);
        QCOMPARE(panel.form().progressBar->value(), shown);
    }

    void theSelectorListsTheFormSources()
    {
        FormHost form;
        auto* selector = form.host->findChild<velmarCoreGui::WebFormSelector*>(
            QStringLiteral("toolButtonBookmarks"));
        QVERIFY(selector);
        // Turns the menu into text for comparison: "-" is a separator and a trailing "*" marks the
        // checked entry, which is the home form.
        const auto entries = [selector] {
            QStringList texts;
            for (QAction* action : selector->sourceMenu()->actions())
                texts << (action->isSeparator()
                        ? QStringLiteral("-")
                        : action->text() + (action->isChecked() ? "*" : ""));
            return texts;
        };
        // The slot is called by name, as if the button were pressed, and fills the menu. The menu
        // is hidden after each look so that no popup stays open.
        QMetaObject::invokeMethod(selector, "_onShowMenu");
        QCOMPARE(entries(), QStringList {QStringLiteral("(no WebForm sources defined)")});
        QVERIFY(!selector->sourceMenu()->isEnabled());
        selector->sourceMenu()->hide();

        velmarCore::WebFormsManager& manager = form.navigator.getWebFormsManager();
        writeFile(form.projectDir() + QStringLiteral("/DbInputForm.html"), titled("Local"));
        const QString site
            = QStringLiteral("http://forms.example/very/long/path/to/the/site/form.html");
        manager.setBookmark(site, QStringLiteral("Site"));
        manager.setSources({QStringLiteral("http://g/one.html")});
        manager.setHomeForm(site);
        QMetaObject::invokeMethod(selector, "_onShowMenu");
        // Local form, bookmarks and global sources follow each other, with separators between the
        // groups. The site's address has 57 characters and is shortened to 40: the first 17, " ...
        // " and the last 18.
        QCOMPARE(entries(),
            QStringList({QStringLiteral("Default Page (DbInputForm.html)"), QStringLiteral("-"),
                QStringLiteral("Site (http://forms.exam ... the/site/form.html)*"),
                QStringLiteral("-"), QStringLiteral("Global 1 (http://g/one.html)")}));
        selector->sourceMenu()->hide();

        // Takes the menu by reference and leaves ownership with the caller. A menu passed as a
        // temporary lives until the end of the call, long enough to read its texts.
        const auto texts = [](const std::unique_ptr<QMenu>& menu) {
            QStringList names;
            for (QAction* action : menu->actions())
                names << action->text();
            return names;
        };
        // The site is the home form at this point, so its menu does not offer to make it that. A
        // global source cannot be removed or renamed, so its menu has the home entry alone.
        QCOMPARE(texts(selector->contextMenuFor(site)),
            QStringList({QStringLiteral("Remove"), QStringLiteral("Rename")}));
        const QString global = QStringLiteral("http://g/one.html");
        std::unique_ptr<QMenu> globalMenu = selector->contextMenuFor(global);
        QCOMPARE(texts(globalMenu), QStringList {QStringLiteral("Set as 'Home' WebForm")});
        globalMenu->actions().first()->trigger();
        selector->sourceMenu()->hide();
        QCOMPARE(manager.resolveHomeForm(), global);
        QVERIFY(form.host->findChild<QToolButton*>(QStringLiteral("toolButtonHome"))
                    ->toolTip()
                    .contains(global));
        // The global source is now the home form, so not even that entry is left.
        QVERIFY(texts(selector->contextMenuFor(global)).isEmpty());
        // The site is no longer the home form, so the home entry comes first in its menu again and
        // "Remove" moves from index 0 to 1.
        selector->contextMenuFor(site)->actions().at(1)->trigger();
        selector->sourceMenu()->hide();
        QVERIFY(manager.projectBookmarks().isEmpty());
        // The menu is read without calling the slot again, so the actions themselves brought it up
        // to date. The bookmark group has gone along with its separator.
        QCOMPARE(entries(),
            QStringList({QStringLiteral("Default Page (DbInputForm.html)"), QStringLiteral("-"),
                QStringLiteral("Global 1 (http://g/one.html)*")}));

        const QString local = form.projectDir() + QStringLiteral("/DbInputForm.html");
        // The first entry opens the local form although another form is the home form.
        QVERIFY(form.load([&] { selector->sourceMenu()->actions().first()->trigger(); }));
        QCOMPARE(form.page()->url(), QUrl::fromLocalFile(local));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,undefined"));
    }

    void externalLinksGoToTheDesktop()
    {
        FormHost form;
        DesktopRecorder desktop(QStringLiteral("http"));
        // The drawing goes to the desktop because its suffix was added here; the PDF goes there
        // without being added.
        form.host->addSuffix(QStringLiteral(".dwg"));
        emit form.page()->webView()->linkClicked(QUrl(QStringLiteral("http://h/plan.dwg")));
        emit form.page()->webView()->linkClicked(QUrl(QStringLiteral("http://h/doc.pdf")));
        QCOMPARE(desktop.opened,
            QList<QUrl>({QUrl(QStringLiteral("http://h/plan.dwg")),
                QUrl(QStringLiteral("http://h/doc.pdf"))}));

        // After the reset the added suffix no longer counts, so the same drawing link leaves the
        // recorded number at 2.
        form.host->resetSuffixList();
        emit form.page()->webView()->linkClicked(QUrl(QStringLiteral("http://h/plan.dwg")));
        QCOMPARE(desktop.opened.size(), 2);
    }

    void aLinkTheDesktopCannotOpenIsReported()
    {
        FormHost form;
        testSupport::ScriptedPrompts prompts;
        basicGui::setPromptService(&prompts);
        // An address of another scheme than file, http and https is asked for first.
        prompts.enqueue(int(QMessageBox::Yes));
        emit form.page()->webView()->linkClicked(QUrl(QStringLiteral("nosuchscheme:x.pdf")));
        // The service points to a local object, so it is taken back before the comparisons: a
        // failing one returns from the test at once.
        basicGui::setPromptService(nullptr);
        // The first prompt is the question answered with Yes, the second the report of the
        // failure.
        QCOMPARE(prompts.askedTitles(),
            QStringList({QStringLiteral("Open Link"), QStringLiteral("Open Link")}));
        QCOMPARE(prompts.askedTexts().last(),
            QStringLiteral("URL 'nosuchscheme:x.pdf' could not be opened."));
    }

    void aRedirectLoadsTheReplacedAddress()
    {
        FormHost form;
        const QString dir = form.projectDir();
        writeFile(dir + QStringLiteral("/new/a.html"), titled("New"));
        writeFile(dir + QStringLiteral("/old/a.html"), titled("Old"));
        // The rule replaces the start of an address: old/a.html becomes new/a.html. Both files
        // exist with different titles, so the title tells which one was loaded.
        form.host->redirectUrl(QUrl::fromLocalFile(dir + "/old/").toString(),
            QUrl::fromLocalFile(dir + "/new/").toString());
        form.host->loadUrl(QUrl::fromLocalFile(dir + "/old/a.html").toString());
        QTRY_COMPARE(form.page()->title(), QStringLiteral("New"));
        QCOMPARE(form.page()->url(), QUrl::fromLocalFile(dir + "/new/a.html"));
    }

    void aBookmarkOfBlanksIsStored()
    {
        FormHost form;
        testSupport::ScriptedPrompts prompts;
        basicGui::setPromptService(&prompts);
        form.host->findChild<QLineEdit*>(QStringLiteral("lineEditURL"))
            ->setText(QStringLiteral("http://h/form.html"));
        // An answer has to be queued before the click, because the prompt is answered while
        // click() runs. Two blanks are a name and are stored untrimmed; the null string given next
        // leaves that name in place.
        prompts.enqueue(QStringLiteral("  "));
        form.host->findChild<QToolButton*>(QStringLiteral("toolButtonAddBookmark"))->click();
        prompts.enqueue(QString());
        form.host->findChild<QToolButton*>(QStringLiteral("toolButtonAddBookmark"))->click();
        basicGui::setPromptService(nullptr);
        QCOMPARE(prompts.askedTitles(),
            QStringList({QStringLiteral("WebForm Bookmark"), QStringLiteral("WebForm Bookmark")}));
        QCOMPARE(
            form.navigator.getWebFormsManager().bookmarkName(QStringLiteral("http://h/form.html")),
            QStringLiteral("  "));
    }

    // A bookmark that the project's files name is only a name: its page gets the script
    // objects once the user added its address here, which the user's settings keep. An
    // address on plain http is never kept.
    void anAddressTheUserAddsIsTrustedFromThenOn()
    {
        FormHost form;
        // The settings outlive a test run, so entries left from an earlier one would falsify the
        // first check. The group is removed again at the end.
        QSettings().remove(QStringLiteral("WebForms"));
        const QString named = form.temp.path() + QStringLiteral("/elsewhere/form.html");
        writeFile(named, titled("Named"));
        // Set through the manager and not through the button, as a project that brings its own
        // bookmarks would do. The page loads but gets no objects.
        form.navigator.getWebFormsManager().setBookmark(
            QUrl::fromLocalFile(named).toString(), QStringLiteral("Named"));
        QVERIFY(form.load([&] { form.host->loadUrl(QUrl::fromLocalFile(named).toString()); }));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("undefined,undefined,undefined"));

        testSupport::ScriptedPrompts prompts;
        basicGui::setPromptService(&prompts);
        form.host->findChild<QLineEdit*>(QStringLiteral("lineEditURL"))
            ->setText(QUrl::fromLocalFile(named).toString());
        prompts.enqueue(QStringLiteral("Mine"));
        // Adding the address loads the page anew, which is what the helper waits for. The new load
        // is needed because objects are handed over per load.
        QVERIFY(form.load([&] {
            form.host->findChild<QToolButton*>(QStringLiteral("toolButtonAddBookmark"))->click();
        }));
        QCOMPARE(form.js(ObjectTypes), QStringLiteral("object,object,undefined"));
        QCOMPARE(
            velmarCoreGui::confirmedSources(), QStringList {QUrl::fromLocalFile(named).toString()});

        // The bookmark's name is stored for the http address as well, but the list of confirmed
        // sources stays at one entry.
        form.host->findChild<QLineEdit*>(QStringLiteral("lineEditURL"))
            ->setText(QStringLiteral("http://h/form.html"));
        prompts.enqueue(QStringLiteral("Plain"));
        form.host->findChild<QToolButton*>(QStringLiteral("toolButtonAddBookmark"))->click();
        basicGui::setPromptService(nullptr);
        QCOMPARE(
            form.navigator.getWebFormsManager().bookmarkName(QStringLiteral("http://h/form.html")),
            QStringLiteral("Plain"));
        QCOMPARE(velmarCoreGui::confirmedSources().size(), 1);
        QSettings().remove(QStringLiteral("WebForms"));
    }
};

// The moc output is included below because classes with Q_OBJECT are declared in this source file
// and not in a header.
VELMAR_TEST(TestDataBaseWebInterfaceWidget)
#include "tst_databasewebinterfacewidget.moc"
