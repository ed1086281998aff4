#include "testnavigator.h"
#include "testwebserver.h"

#include <navigator/packbookmarks.h>

#include <domainBim/navigatorprojectinfo.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/metadata.h>

#include <basic/identifiers.h>
#include <basic/packedstream.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Takes the addresses that would go to the desktop, so that nothing is started.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    DesktopRecorder()
    {
        for (const char* scheme : {"file", "http", "https", "c"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopRecorder() override
    {
        for (const char* scheme : {"file", "http", "https", "c"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// Links to files and addresses as other systems write them: folder separators, documents
// relative to the project, project files on web servers and drive letters.
class TestNavigatorLinkTargets : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void fileLinksFollowThisSystem_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("outside");
        QTest::newRow("relative with backslashes") << "docs\\plans\\a.pdf"
                                                   << "<dir>/docs/plans/a.pdf" << false;
        QTest::newRow("network path with backslashes") << "\\\\server\\share\\a.pdf"
                                                       << "//server/share/a.pdf" << true;
        QTest::newRow("absolute") << "/srv/plans/a.pdf"
                                  << "/srv/plans/a.pdf" << true;
    }
    // Folder separators of other systems name the same file here; a path never holds a
    // backslash. A file out of the project folder is opened once the user said so.
    void fileLinksFollowThisSystem()
    {
        QFETCH(QString, link);
        QFETCH(QString, path);
        QFETCH(bool, outside);
        testSupport::TempFolder root;
        velmarCore::NavigatorProject navigator;
        testSupport::ScopedPrompts prompts;
        DesktopRecorder desktop;
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        info.setFileName(root.filePath(QStringLiteral("P.pfs")));
        navigator.setProjectInfo(info);
        path.replace(QStringLiteral("<dir>"), root.path());
        if (outside)
            prompts.enqueue(int(QMessageBox::Yes));

        QVERIFY(navigator.openLink(link));
        QCOMPARE(prompts.askedTitles().size(), outside ? 1 : 0);
        QCOMPARE(desktop.opened.size(), 1);
        QVERIFY(desktop.opened.first().isLocalFile());
        QCOMPARE(desktop.opened.first().toLocalFile(), path);
    }

    // A linked document named relative to the project is read from below the project, not
    // from wherever the program runs.
    void relativeLinkedDocumentLiesBelowTheProject()
    {
        testSupport::TempFolder root;
        velmarCore::NavigatorProject navigator;
        testSupport::ScopedPrompts prompts;
        DesktopRecorder desktop;
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        info.setFileName(root.filePath(QStringLiteral("P.pfs")));
        navigator.setProjectInfo(info);
        root.writeFile(QStringLiteral("docs/memo.zr.json"), R"({"HEAD": {"TYPE": "memo"}})");
        prompts.enqueue(int(QMessageBox::Ok));

        QVERIFY(!navigator.openLink(QStringLiteral("docs/memo.zr.json")));
        QCOMPARE(prompts.askedTexts(),
            QStringList {
                QStringLiteral("<html>No Target Url specified for document type [memo]</html>")});
        QVERIFY(desktop.opened.isEmpty());
    }

    // A project file on a web server goes to the desktop like any web address; there is no
    // local file to ask about.
    void webProjectLinkGoesToTheDesktop()
    {
        velmarCore::NavigatorProject navigator;
        testSupport::ScopedPrompts prompts;
        DesktopRecorder desktop;
        const QString link = QStringLiteral("https://example.org/projects/Tower.pfs");

        QVERIFY(navigator.openLink(link));
        QCOMPARE(desktop.opened, QList<QUrl> {QUrl(link)});
        QVERIFY(prompts.askedTitles().isEmpty());
    }

    void driveLettersNameNoFileHere_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("slashes") << "C:/plans/a.pdf";
        QTest::newRow("backslashes") << "d:\\plans\\a.pdf";
        QTest::newRow("linked project") << "C:/plans/Tower.pfs";
    }
    // A link to a drive of another system opens nothing and says so.
    void driveLettersNameNoFileHere()
    {
        QFETCH(QString, link);
        velmarCore::NavigatorProject navigator;
        testSupport::ScopedPrompts prompts;
        DesktopRecorder desktop;
        prompts.enqueue(int(QMessageBox::Ok));

        QVERIFY(!navigator.openLink(link));
        QVERIFY(desktop.opened.isEmpty());
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Open URL")});
        QCOMPARE(prompts.askedTexts(),
            QStringList {QStringLiteral("URL '%1' could not be opened").arg(link)});
    }
};

VELMAR_TEST(TestNavigatorLinkTargets)
#include "tst_navigatorlinktargets.moc"
