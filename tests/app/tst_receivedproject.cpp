#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/scriptswidget.h>
#include <velmarApp/velmarzenta.h>

#include "windowfixture.h"

#include "../core/navigator/testwebserver.h"

#include <navigator/scriptingmodel.h>
#include <projectapi/navigatorprojectapi.h>
#include <webforms/databasewebinterfacewidget.h>

#include <modelGui/webviewwrapperwidget.h>

#include <model/contentgate.h>

#include <basic/scriptedcall.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace windowTests;

namespace {

// What a hostile page tries as soon as it runs: write outside the project folder and start a
// program that leaves a mark.
QByteArray hostilePage(const QString& title, const QString& written, const QString& program)
{
    return QStringLiteral("<html><head><title>%1</title><script>"
                          "if (typeof velmarAPI !== 'undefined') {"
                          " velmarAPI.writeFile('%2', 'written');"
                          " velmarAPI.startEXE('%3', ''); }"
                          "</script></head><body>%1</body></html>")
        .arg(title, written, program)
        .toUtf8();
}

// A project received from someone else, in a folder of its own below the root: its own form
// and, in its web-forms configuration, a bookmark on a web server that is also its home form.
// Both pages try to write a file outside the project and to start a program.
struct ReceivedProject
{
    ReceivedProject(testSupport::TempFolder& root, const QString& name, const QUrl& remotePage)
        : m_root(root)
        , m_name(name)
    {
        folder = root.filePath(name);
        QDir().mkpath(folder);
        projectFile
            = writeProjectFile(root, name + QStringLiteral("/") + name + QStringLiteral(".pfs"));
        program = root.writeFile(name + QStringLiteral("-program.sh"),
            QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark("started")).toUtf8());
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        root.writeFile(name + QStringLiteral("/DbInputForm.html"),
            hostilePage(QStringLiteral("Own form"), mark("written-by-form"), program));
        root.writeFile(
            name + QStringLiteral("/") + name + QStringLiteral(".global/cfgWebForms.xml"),
            QStringLiteral(
                "<?xml version=\"1.0\"?>\n<webFormsConfig>\n"
                "  <home>%1</home>\n  <projectBookmarkList>\n"
                "    <projectBookmark><name>Portal</name><url>%1</url></projectBookmark>\n"
                "  </projectBookmarkList>\n</webFormsConfig>\n")
                .arg(remotePage.toString())
                .toUtf8());
    }

    // A file outside the project folder that only a page's code would make.
    QString mark(const char* what) const
    {
        return m_root.filePath(m_name + QLatin1Char('-') + QLatin1String(what));
    }
    bool marked() const
    {
        for (const char* what : {"started", "written-by-form", "written-by-portal"}) {
            if (QFile::exists(mark(what)))
                return true;
        }
        return false;
    }

    QString folder;
    QString projectFile;
    QString program;

private:
    testSupport::TempFolder& m_root;
    QString m_name;
};

// A project received from someone else whose script "Select the walls" first writes a file
// outside the project and starts a program that leaves a mark.
struct ScriptedProject
{
    explicit ScriptedProject(testSupport::TempFolder& root)
        : m_root(root)
    {
        QDir().mkpath(root.filePath(QStringLiteral("Scripted")));
        projectFile = writeProjectFile(root, QStringLiteral("Scripted/Scripted.pfs"));
        root.writeFile(QStringLiteral("Scripted/Scripted.scripts/scriptFiles.xml"),
            QByteArrayLiteral("<?xml version=\"1.0\"?>\n<scriptFiles>"
                              "<file>Select the walls.js</file></scriptFiles>\n"));
        root.writeFile(QStringLiteral("Scripted/Scripted.scripts/Select the walls.js"),
            QStringLiteral("velmarAPI.startEXE('/usr/bin/touch', '%1');\n"
                           "velmarAPI.writeFile('%2', 'written');\n'Walls selected: 4'\n")
                .arg(started(), written())
                .toUtf8());
    }

    QString started() const { return m_root.filePath(QStringLiteral("started")); }
    QString written() const { return m_root.filePath(QStringLiteral("written")); }
    bool marked() const { return QFile::exists(started()) || QFile::exists(written()); }

    QString projectFile;

private:
    testSupport::TempFolder& m_root;
};

} // namespace

// A project received from someone else runs nothing by itself: its forms, however they are
// named, wait behind the unlock page, and the pages its files name on the network never get
// the script objects.
class TestReceivedProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
        QSettings().remove(QStringLiteral("WebForms"));
    }
    void cleanup() { testSupport::resetSingletons(); }

    void itsFormsAndBookmarkedPagesRunNothing()
    {
        testSupport::TestWebServer server;
        WindowFixture fixture;
        ReceivedProject first(fixture.projects, QStringLiteral("First"), QUrl());
        const QUrl portal = server.url(QStringLiteral("/portal.html"));
        ReceivedProject received(fixture.projects, QStringLiteral("Received"), portal);
        QVERIFY(!received.projectFile.isEmpty());
        server.respond = [&received](const QByteArray&) {
            return testSupport::httpAnswer("200 OK",
                hostilePage(
                    QStringLiteral("Portal"), received.mark("written-by-portal"), received.program),
                QByteArrayLiteral("Content-Type: text/html\r\n"));
        };

        // The first project of the session, opened as the command line and the start page do.
        fixture.window.openProjectFromFile(received.projectFile);
        QCOMPARE(fixture.fileName(), received.projectFile);
        auto* form = fixture.window.findChild<velmarCoreGui::DataBaseWebInterfaceWidget*>();
        QVERIFY(form);
        QVERIFY(modelGui::WebViewWrapperWidget::isLocked());
        QTest::qWait(500);
        QVERIFY(server.requests.isEmpty());
        QVERIFY(!received.marked());

        // Unlocked, the home form (the portal the project's files name) loads without the
        // script objects: a page on plain http is never trusted.
        auto* unlock = form->findChild<QPushButton*>(QStringLiteral("pushButtonUnlock"));
        QVERIFY(unlock);
        unlock->click();
        QTRY_VERIFY(!server.requests.isEmpty());
        QTRY_COMPARE(form->getWebViewWrapper()->title(), QStringLiteral("Portal"));
        QCOMPARE(form->getWebViewWrapper()->evaluateJavaScript(QStringLiteral("typeof velmarAPI")),
            QVariant(QStringLiteral("undefined")));
        QVERIFY(!received.marked());

        // A second project of the session closes the gate again; the page of the one before
        // stops.
        fixture.prompts.enqueue(QVariantMap {{"toolButtonDoNotSave", true}});
        fixture.window.openProjectFromFile(first.projectFile);
        QCOMPARE(fixture.fileName(), first.projectFile);
        QVERIFY(modelGui::WebViewWrapperWidget::isLocked());
        QCOMPARE(form->getWebViewWrapper()->url(), QUrl(QStringLiteral("about:blank")));
        QTest::qWait(300);
        QVERIFY(!first.marked());

        // The project's own form, once the user unlocked it, is trusted as before.
        form->findChild<QPushButton*>(QStringLiteral("pushButtonUnlock"))->click();
        QTRY_VERIFY(QFile::exists(first.mark("written-by-form")));
        QVERIFY(!received.marked());
    }

    // A script that came with the project runs only once the user unlocked the project. The
    // routes that run a script of the project's table (all through ScriptingModel's
    // callScriptByName): the scripts window's Run and a double click on its list, and the web

    // be at the window, get the refusal without a question.
    void itsScriptsWaitForTheUnlock_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("answer");
        QTest::newRow("Run, not unlocked") << "run" << int(QMessageBox::No);
        QTest::newRow("double click, not unlocked") << "double click" << int(QMessageBox::No);
        QTest::newRow("web form, not unlocked") << "web form" << int(QMessageBox::No);
        QTest::newRow("unattended call") << "unattended" << -1;
        QTest::newRow("Run, unlocked") << "run" << int(QMessageBox::Yes);
        QTest::newRow("web form, unlocked") << "web form" << int(QMessageBox::Yes);
    }
    void itsScriptsWaitForTheUnlock()
    {
        QFETCH(QString, route);
        QFETCH(int, answer);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        ScriptedProject received(fixture.projects);
        QVERIFY(!received.projectFile.isEmpty());
        window.openProjectFromFile(received.projectFile);
        QCOMPARE(fixture.fileName(), received.projectFile);
        QVERIFY(model::ContentGate::isLocked());
        velmarCore::ScriptingModel& scripts = window.getNavigator().getScriptingModel();
        QCOMPARE(scripts.rowCount(), 1);
        window.mainMenu->ui.toolButtonScripts->click();
        ScriptsWidget* scriptsWindow = window.scriptsWindow;
        QVERIFY(scriptsWindow && scriptsWindow->isVisible());
        scriptsWindow->scriptList->setCurrentIndex(scripts.index(0, 0));

        if (answer >= 0)
            fixture.prompts.enqueue(answer);
        QString answered;
        if (route == QLatin1String("run")) {
            scriptsWindow->runButton->click();
            answered = scriptsWindow->console->toPlainText();
        } else if (route == QLatin1String("double click")) {
            emit scriptsWindow->scriptList->doubleClicked(scripts.index(0, 0));
            answered = scriptsWindow->console->toPlainText();
        } else {
            velmarCore::NavigatorProjectAPI form(&window.getNavigator());
            const basic::ScriptedCall call(route == QLatin1String("unattended")
                    ? basic::ScriptedCall::Attendance::Unattended
                    : basic::ScriptedCall::Attendance::Attended);
            answered = form.callScriptByName(QStringLiteral("Select the walls")).toString();
        }

        if (answer == int(QMessageBox::Yes)) {
            QVERIFY2(answered.contains(QStringLiteral("Walls selected: 4")), qPrintable(answered));
            QVERIFY(!model::ContentGate::isLocked());
            QTRY_VERIFY(QFile::exists(received.started()));
            QVERIFY(QFile::exists(received.written()));
        } else {
            QVERIFY2(answered.contains(
                         QStringLiteral("The script \"Select the walls\" came with the project "
                                        "and runs only after the project is unlocked.")),
                qPrintable(answered));
            QVERIFY(model::ContentGate::isLocked());
            QTest::qWait(300);
            QVERIFY(!received.marked());
        }
        // A question was asked at the window only; nobody is asked for a remote command.
        QCOMPARE(fixture.prompts.askedTexts().size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QVERIFY(fixture.prompts.askedTexts().first().contains(
                QStringLiteral("Unlock the project and run the script?")));
    }

    // A script the user adds himself is his own: it runs at once, unlocked or not.
    void scriptTheUserAddedRunsWithoutTheUnlock()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        ScriptedProject received(fixture.projects);
        window.openProjectFromFile(received.projectFile);
        QVERIFY(model::ContentGate::isLocked());
        const QString own = fixture.projects.writeFile(
            QStringLiteral("own.js"), QByteArrayLiteral("'mine: ' + (6 * 7)"));
        window.mainMenu->ui.toolButtonScripts->click();
        fixture.prompts.enqueue(QStringList {own});
        window.scriptsWindow->addButton->click();
        window.scriptsWindow->console->clear();
        window.scriptsWindow->runButton->click();
        QCOMPARE(window.scriptsWindow->console->toPlainText(), QStringLiteral("> own\nmine: 42"));
        for (const QString& asked : fixture.prompts.askedTexts())
            QVERIFY(!asked.contains(QStringLiteral("Unlock the project")));
        QVERIFY(model::ContentGate::isLocked());
    }
};

VELMAR_TEST(TestReceivedProject)
#include "tst_receivedproject.moc"
