#include <velmarApp/velmarzenta.h>

#include "windowfixture.h"

#include "../core/navigator/testwebserver.h"

#include <webforms/databasewebinterfacewidget.h>

#include <modelGui/webviewwrapperwidget.h>

#include <model/contentgate.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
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
};

VELMAR_TEST(TestReceivedProject)
#include "tst_receivedproject.moc"
