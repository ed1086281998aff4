/*
 * Tests what happens to a link followed in a project: answered by a registered handler, run as a
 * project command, treated as a linked project or typed document, or handed to the desktop. Most
 * tests build a LinkFixture, queue answers in its scripted prompts, call openLink and then compare
 * the returned value, the recorded addresses and the questions asked. The content gate is shared
 * static state, so tests lock and unlock it directly, and the singletons are reset around every
 * test. Further tests call the desktop opener itself, search the sources for other callers of the
 * desktop services, and read link target files into the model.
 */
#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/linktypemodel.h>

#include <domainBim/navigatorprojectinfo.h>

#include <basicGui/desktopopener.h>

#include <model/contentgate.h>
#include <model/globalproject.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QtTest>

namespace {

// Takes the addresses that would go to the desktop, so that nothing is started.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    // Qt calls a URL handler by slot name, so "open" must stay a slot that takes one QUrl. Only
    // the schemes listed in schemes() are caught; a test with a new scheme needs it added there.
    DesktopRecorder()
    {
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers are registered for the whole process and hold a pointer to this object, so they
    // have to go before it does.
    ~DesktopRecorder() override
    {
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    // Construction and destruction share this list, so that each scheme registered is also
    // released.
    static QStringList schemes()
    {
        return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"),
            QStringLiteral("mailto"), QStringLiteral("smb")};
    }
};

// Link handler that gives the same answer to every link and logs what it was asked. As
// handlersAnswerFirst shows, -1 refuses the link, 0 passes it on and 1 takes it.
class FixedHandler : public model::ILinkHandler
{
public:
    explicit FixedHandler(int answer)
        : m_answer(answer)
    {
    }
    int handleLink(const QString& link) override
    {
        links.append(link);
        return m_answer;
    }
    QStringList links;

private:
    int m_answer;
};

// A project with a folder of its own, scripted answers and a recorder in place of the desktop.
// Members are destroyed in reverse order: the recorder releases its handlers first, and the folder
// outlives the navigator that refers to it.
struct LinkFixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::ScopedPrompts prompts;
    DesktopRecorder desktop;

    LinkFixture()
    {
        // The info is changed in a local object, so it takes effect only through setProjectInfo.
        // P.pfs is named but never written: its folder is the base for relative links, and its
        // base name leads to the template folder P.templates.
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        info.setFileName(root.filePath(QStringLiteral("P.pfs")));
        navigator.setProjectInfo(info);
    }
};

// Four entries that leave two types. The entry with an empty docType is dropped, the second "plan"
// replaces the first, so its target is /b.html, and "memo" stays known although its target is
// empty.
const QByteArray twoTargets
    = "<?xml version=\"1.0\"?>\n<linkTargetList>"
      "<linkTarget><docType>plan</docType><target>/a.html</target></linkTarget>"
      "<linkTarget><docType></docType><target>/none.html</target></linkTarget>"
      "<linkTarget><docType>plan</docType><target>/b.html</target></linkTarget>"
      "<linkTarget><docType>memo</docType><target></target></linkTarget>"
      "</linkTargetList>";

} // namespace

class TestNavigatorLinks : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around every data row, and cleanup also after a check that
    // failed and returned early, for example between lock and unlock.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A network path lies on another machine and a mail address goes to another program:
    // both are asked for first.
    void linkKinds_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("asked");
        QTest::newRow("network path") << "//server/share/a.pdf"
                                      << "file://server/share/a.pdf" << true;
        QTest::newRow("web address") << "https://example.org/x?y=1"
                                     << "https://example.org/x?y=1" << false;
        QTest::newRow("mail") << "mailto:someone@example.org"
                              << "mailto:someone@example.org" << true;
        QTest::newRow("relative") << "docs/a b.pdf"
                                  << "<dir>/docs/a b.pdf" << false;
    }

    void linkKinds()
    {
        QFETCH(QString, link);
        QFETCH(QString, url);
        QFETCH(bool, asked);
        LinkFixture project;
        QUrl expected(url);
        // The temporary folder is known only at run time, so the row carries a placeholder.
        // "<dir>" has five characters, hence mid(5) leaves "/docs/a b.pdf" to be put after the
        // folder's path.
        if (url.startsWith(QLatin1String("<dir>")))
            expected = QUrl::fromLocalFile(project.root.path() + url.mid(5));
        QCOMPARE(project.navigator.linkUrl(link), expected);
        // An answer is queued only where a question is due. A question in another row would show
        // up in the counts checked below.
        if (asked)
            project.prompts.enqueue(int(QMessageBox::Yes));
        QVERIFY(project.navigator.openLink(link));
        QCOMPARE(project.desktop.opened, QList<QUrl> {expected});
        QCOMPARE(project.prompts.askedTitles().size(), asked ? 1 : 0);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
    }

    // While the content of a project read from a file is locked, no link reaches the desktop,
    // whatever it names, and the user is told why.
    void lockedProjectOpensNoLinks_data()
    {
        QTest::addColumn<QString>("link");
        // Looks as if it starts in the project folder, but the ".." step leads out of it.
        QTest::newRow("script by address") << "file:///<dir>/../evil.sh";
        QTest::newRow("script above the project") << "../../evil.sh";
        QTest::newRow("web address") << "http://example.org/a.pdf";
        QTest::newRow("share") << "smb://server/share/a.pdf";
        QTest::newRow("project document") << "docs/a.pdf";
    }

    void lockedProjectOpensNoLinks()
    {
        QFETCH(QString, link);
        LinkFixture project;
        link.replace(QStringLiteral("/<dir>"), project.root.path());
        model::ContentGate::lock();
        QVERIFY(!project.navigator.openLink(link));
        QVERIFY(project.desktop.opened.isEmpty());
        // Exactly one message, whatever the link's kind: the lock is reported instead of the usual
        // question, not in addition to it.
        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Open Link")});
        QVERIFY(project.prompts.askedTexts().first().contains(QStringLiteral("\"UNLOCK\"")));

        // Unlocked, the link goes on (asked for where it needs the user's word).
        model::ContentGate::unlock();
        // Queued for every row, although the web address and the project document open without a
        // question; there the answer is left over, so this test does not count the questions.
        project.prompts.enqueue(int(QMessageBox::Yes));
        QVERIFY(project.navigator.openLink(link));
        // The same link now opens, which shows that the lock alone held it back before.
        QCOMPARE(project.desktop.opened.size(), 1);
    }

    // After the unlock a link that could run something or leaves the project asks first; a
    // "No" opens nothing. Files of the project and web addresses open without a question.
    void riskyLinksAskFirst_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("asked");
        // The files of this row and the next three are never created: the suffix alone must lead
        // to the question, in upper case as well.
        QTest::newRow("shell script") << "tools/evil.sh" << true;
        QTest::newRow("program, upper-case suffix") << "tools/Setup.EXE" << true;
        QTest::newRow("desktop entry") << "run.desktop" << true;
        QTest::newRow("python") << "x.py" << true;
        // No suffix gives this one away; only the permission set in the test body does.
        QTest::newRow("executable bit") << "tools/tool" << true;
        QTest::newRow("above the project") << "../../evil.txt" << true;
        QTest::newRow("absolute file elsewhere") << "file:///etc/hostname" << true;
        // The path lies below the project and ends in a harmless suffix, but it is a symbolic link
        // to a file elsewhere. The place it leads to has to decide.
        QTest::newRow("link out of the project") << "docs/out.pdf" << true;
        QTest::newRow("share") << "smb://server/share/a.pdf" << true;
        QTest::newRow("project document") << "docs/a.pdf" << false;
        QTest::newRow("project folder") << "file:///<dir>" << false;
        QTest::newRow("web page") << "https://example.org/a.html" << false;
    }

    void riskyLinksAskFirst()
    {
        QFETCH(QString, link);
        QFETCH(bool, asked);
        LinkFixture project;
        link.replace(QStringLiteral("/<dir>"), project.root.path());
        const QString tool = project.root.writeFile(QStringLiteral("tools/tool"), "#!/bin/sh\n");
        // The owner's execute bit is added to the permissions the file already has, so it stays
        // readable.
        QVERIFY(QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner));
        // Has to come before the symbolic link: writing this file creates the docs folder in which
        // the link is placed.
        project.root.writeFile(QStringLiteral("docs/a.pdf"), "%PDF");
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"),
            project.root.filePath(QStringLiteral("docs/out.pdf"))));

        // Risky links are tried twice, first with "No" and then with "Yes". The second try must
        // ask again, as an earlier answer is not remembered, which makes two questions in all.
        if (asked) {
            project.prompts.enqueue(int(QMessageBox::No));
            QVERIFY(!project.navigator.openLink(link));
            QVERIFY(project.desktop.opened.isEmpty());
            QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Open Link")});
            project.prompts.enqueue(int(QMessageBox::Yes));
        }
        QVERIFY(project.navigator.openLink(link));
        QCOMPARE(project.desktop.opened.size(), 1);
        QCOMPARE(project.prompts.askedTitles().size(), asked ? 2 : 0);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
    }

    // A link is handed to the desktop as one address, never to a shell: its text names a
    // file below the project, whatever characters it holds.
    void shellCharactersRunNothing_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("semicolon") << "a.txt; touch pwned";
        QTest::newRow("substitution") << "$(touch pwned).txt";
        QTest::newRow("backticks") << "`touch pwned`";
        QTest::newRow("pipe and ampersand") << "a.txt | touch pwned && touch pwned";
        QTest::newRow("quotes") << "a.txt' ; touch 'pwned";
    }

    void shellCharactersRunNothing()
    {
        QFETCH(QString, link);
        LinkFixture project;
        QVERIFY(project.navigator.openLink(link));
        QCOMPARE(project.desktop.opened.size(), 1);
        const QUrl url = project.desktop.opened.first();
        QVERIFY(url.isLocalFile());
        // The text has to come back unchanged from the URL, so spaces, quotes and the other
        // special characters must survive the way through it.
        QCOMPARE(url.toLocalFile(), project.root.filePath(link));
        // A shell would run "touch pwned" in its working directory, so both likely places are
        // checked: the project folder and the directory the test runs in.
        QVERIFY(!QFileInfo::exists(project.root.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

    void projectCommandsAreNoFiles()
    {
        LinkFixture project;
        project.prompts.enqueue(QStringLiteral("Renamed"));
        // The new description comes from the scripted prompt, not from the link: the text after
        // the semicolon plays no part.
        QVERIFY(project.navigator.openLink(QStringLiteral("changeShortDescription;ignored")));
        QCOMPARE(project.navigator.getShortDescription(), QStringLiteral("Renamed"));
        // A recognised command counts as handled, so openLink returns true and nothing goes to the
        // desktop, even for a name such as "Unknown" that this test sets up nowhere.
        QVERIFY(project.navigator.openLink(QStringLiteral("vp;Entrance")));
        QVERIFY(project.navigator.openLink(QStringLiteral("cs;Unknown")));
        QVERIFY(project.desktop.opened.isEmpty());

        // Command names are case-sensitive: "VP;x" is a file of the project.
        QVERIFY(project.navigator.openLink(QStringLiteral("VP;x")));
        QCOMPARE(project.desktop.opened.size(), 1);
    }

    // Every address the program hands to the desktop goes through the one opener, which asks
    // the project: a library's download or a script's address waits for the unlock, then a
    // program or a page among the downloads is asked for and a document is not; the program's
    // own output goes even while the project is locked, unless it is a program.
    void everyRouteToTheDesktopAsksTheProject_data()
    {
        // The source travels as an int, a type QtTest columns know without further registration,
        // and is turned back into the enum in the test body.
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whileLocked");
        QTest::addColumn<bool>("asked");
        const int download = int(basicGui::DesktopSource::Download);
        const int output = int(basicGui::DesktopSource::OwnOutput);
        const int content = int(basicGui::DesktopSource::Content);
        QTest::newRow("downloaded document") << download << "plan.pdf" << false << false;
        QTest::newRow("downloaded launcher") << download << "run.desktop" << false << true;
        QTest::newRow("downloaded script") << download << "start.sh" << false << true;
        QTest::newRow("downloaded program") << download << "setup.EXE" << false << true;
        QTest::newRow("downloaded page") << download << "page.html" << false << true;
        QTest::newRow("own PDF") << output << "view.pdf" << true << false;
        // Being the program's own output does not help a file that can run: it waits for the
        // unlock and is asked for afterwards, unlike the PDF above.
        QTest::newRow("own output that runs") << output << "view.sh" << false << true;
        // The same document name as in the first row, with another result: as project content it
        // is asked for because it lies outside the project folder, while a download is judged by
        // its kind of file.
        QTest::newRow("file out of the project") << content << "plan.pdf" << false << true;
    }
    void everyRouteToTheDesktopAsksTheProject()
    {
        QFETCH(int, source);
        QFETCH(QString, name);
        QFETCH(bool, whileLocked);
        QFETCH(bool, asked);
        LinkFixture project;
        // A second folder, so that the file is never below the project, whichever source the row
        // names.
        testSupport::TempFolder elsewhere;
        const QUrl url = QUrl::fromLocalFile(elsewhere.writeFile(name, "content"));
        const auto kind = basicGui::DesktopSource(source);

        model::ContentGate::lock();
        // A return value of 1 means the address was handed over. For the locked case only "not 1"
        // is required here.
        QCOMPARE(basicGui::openOnDesktop(url, kind) == 1, whileLocked);
        QCOMPARE(project.desktop.opened.size(), whileLocked ? 1 : 0);
        model::ContentGate::unlock();
        // Addresses and questions from the locked part are dropped, so the checks below count only
        // what happens after the unlock.
        project.desktop.opened.clear();
        project.prompts.clear();

        // "No" is queued in every row on purpose: where no question is expected, a question that
        // came up after all would be declined and the result would be 0 instead of 1.
        project.prompts.enqueue(int(QMessageBox::No));
        QCOMPARE(basicGui::openOnDesktop(url, kind), asked ? 0 : 1);
        QCOMPARE(project.prompts.askedTitles().contains(QStringLiteral("Open Link")), asked);
        QCOMPARE(project.desktop.opened.size(), asked ? 0 : 1);
        if (asked) {
            project.prompts.enqueue(int(QMessageBox::Yes));
            QCOMPARE(basicGui::openOnDesktop(url, kind), 1);
            QCOMPARE(project.desktop.opened, QList<QUrl> {url});
        }
    }

    // The routes to the desktop, listed from the sources: the one opener alone hands an address
    // to the desktop services.
    void theOpenerIsTheOnlyRouteToTheDesktop()
    {
        // VELMAR_SOURCE_DIR has to be defined by the build as a string literal that names the
        // source tree.
        const QString root = QStringLiteral(VELMAR_SOURCE_DIR);
        QStringList callers;
        // Only these folders are searched, so a new source folder has to be added to be covered.
        // The tests are left out; this file holds the searched text itself.
        for (const QString& folder : {QStringLiteral("foundation"), QStringLiteral("geometry"),
                 QStringLiteral("render"), QStringLiteral("model"), QStringLiteral("scene"),
                 QStringLiteral("view3d"), QStringLiteral("bim"), QStringLiteral("core"),
                 QStringLiteral("database"), QStringLiteral("domains"), QStringLiteral("formats"),
                 QStringLiteral("server"), QStringLiteral("views"), QStringLiteral("app")}) {
            QDirIterator sources(root + QLatin1Char('/') + folder,
                {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                QDirIterator::Subdirectories);
            while (sources.hasNext()) {
                QFile file(sources.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                // A plain text search: a mention in a comment counts as a call too.
                if (file.readAll().contains("QDesktopServices::openUrl"))
                    callers << QDir(root).relativeFilePath(file.fileName());
            }
        }
        // Compares the whole list, so the test also fails if the opener is moved or no longer
        // calls the desktop services by this name.
        QCOMPARE(callers, QStringList {QStringLiteral("foundation/basicGui/desktopopener.cpp")});
    }

    void handlersAnswerFirst()
    {
        LinkFixture project;
        FixedHandler refusing(-1);
        // The navigator is given a plain pointer to a local object, so each handler is removed
        // again before it goes out of scope.
        project.navigator.addLinkHandler(&refusing);
        QVERIFY(!project.navigator.openLink(QStringLiteral("https://example.org")));
        // Without this, the refusing handler would still be asked and its -1 would end the next
        // openLink as well.
        project.navigator.removeLinkHandler(&refusing);
        FixedHandler passing(0);
        FixedHandler taking(1);
        project.navigator.addLinkHandler(&passing);
        project.navigator.addLinkHandler(&taking);
        QVERIFY(project.navigator.openLink(QStringLiteral("https://example.org")));
        // The passing handler saw the link although another one took it. The empty desktop list
        // below covers both calls, the refused and the taken one.
        QCOMPARE(passing.links, QStringList {QStringLiteral("https://example.org")});
        QVERIFY(project.desktop.opened.isEmpty());
        project.navigator.removeLinkHandler(&passing);
        project.navigator.removeLinkHandler(&taking);
    }

    void linkedProjects_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<int>("desktopCalls");
        QTest::newRow("missing") << false << int(QMessageBox::Ok) << false << 0;
        QTest::newRow("cancel") << true << int(QMessageBox::Cancel) << false << 0;
        // Opening in a new window goes through the desktop, hence the one recorded address.
        QTest::newRow("new window") << true << int(QMessageBox::Yes) << true << 1;
    }

    void linkedProjects()
    {
        QFETCH(bool, exists);
        QFETCH(int, answer);
        QFETCH(bool, followed);
        QFETCH(int, desktopCalls);
        LinkFixture project;
        if (exists)
            project.root.writeFile(QStringLiteral("other/Q.pfs"), "<project/>");
        if (answer)
            project.prompts.enqueue(answer);
        QCOMPARE(project.navigator.openLink(QStringLiteral("other/Q.pfs")), followed);
        QCOMPARE(project.desktop.opened.size(), desktopCalls);
        // All three rows show one dialog with this title, whether it reports the missing file or
        // asks how to open an existing one; only the outcome differs.
        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Open Project")});
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
    }

    void linkedDocumentsNeedATarget()
    {
        LinkFixture project;
        project.root.writeFile(QStringLiteral("P.templates/cfgLinkTarget.xml"), twoTargets);
        QVERIFY(project.navigator.getLinkTypeModel().read(
            project.navigator.getTemplatePath(QStringLiteral("cfgLinkTarget.xml"))));
        // Linked documents are known by the endings .zr.json and .zrjson, and HEAD/TYPE in their
        // content is the type looked up among the link targets.
        const QString plan = project.root.writeFile(
            QStringLiteral("plan.zr.json"), R"({"HEAD": {"TYPE": "plan"}})");
        // The type holds markup because the message is HTML: it must appear there escaped, as
        // text, and not as bold type.
        const QString other = project.root.writeFile(
            QStringLiteral("other.zrjson"), R"({"HEAD": {"TYPE": "<b>other</b>"}})");

        QVERIFY(!project.navigator.openLink(other));
        QCOMPARE(project.prompts.askedTexts(),
            QStringList {QStringLiteral("<html>No Target Url specified for document type "
                                        "[&lt;b&gt;other&lt;/b&gt;]</html>")});
        // Without a web form host a typed document is not shown.
        QVERIFY(!project.navigator.openLink(plan));
        // A document that does not exist fails without a message, as the typed one above does; the
        // single question counted below is still the one about the missing target.
        QVERIFY(!project.navigator.openLink(project.root.filePath(QStringLiteral("gone.zr.json"))));
        QCOMPARE(project.prompts.askedTitles().size(), 1);
        QVERIFY(project.desktop.opened.isEmpty());
    }

    // The opening reads the project's link targets, the closing forgets them.
    void linkTargetsLiveWithTheProject()
    {
        // LinkFixture only names its project file, while this test needs one that can be read, so
        // it creates a real project. The config is declared before the navigator that holds its
        // address and thus outlives it.
        testSupport::TempFolder root;
        testSupport::ScopedPrompts prompts;
        velmarCore::AppConfig config;
        config.versionMajor = 3;
        velmarCore::NavigatorProject navigator;
        navigator.setApplicationConfig(&config);
        velmarCore::NewProjectOptions options;
        options.parentFolder = root.path();
        options.folderName = QStringLiteral("P");
        options.projectName = QStringLiteral("P");
        navigator.newProject(options);
        // Written after newProject, so the targets found later can only come from readProjectFile.
        root.writeFile(QStringLiteral("P/P.templates/cfgLinkTarget.xml"), twoTargets);
        model::OpenProjectOptions open;
        open.flags[0] = false;
        QCOMPARE(navigator.readProjectFile(root.filePath(QStringLiteral("P/P.pfs")), open).code, 1);
        QCOMPARE(navigator.getLinkTypeModel().targetUrl(QStringLiteral("plan")),
            QStringLiteral("/b.html"));
        // The targets must not carry over to the next project, which may give the same document
        // type another target.
        QVERIFY(navigator.closeProject(false, false));
        QCOMPARE(navigator.getLinkTypeModel().count(), 0);
    }

    void linkTargetFile()
    {
        testSupport::TempFolder root;
        testSupport::ScopedPrompts prompts;
        velmarCore::LinkTypeModel model;
        // A missing file is reported by the return value alone, without a message, unlike the
        // damaged file further down.
        QVERIFY(!model.read(root.filePath(QStringLiteral("missing.xml"))));
        QVERIFY(prompts.askedTitles().isEmpty());

        QVERIFY(model.read(root.writeFile(QStringLiteral("targets.xml"), twoTargets)));
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.targetUrl(QStringLiteral("plan")), QStringLiteral("/b.html"));
        // A type can be known and still have no target, so hasLinkType and an empty targetUrl
        // answer different questions.
        QVERIFY(model.hasLinkType(QStringLiteral("memo")));
        QVERIFY(model.targetUrl(QStringLiteral("memo")).isEmpty());
        // Types are compared with regard to case, and the entry with the empty docType has left no
        // type behind.
        QVERIFY(!model.hasLinkType(QStringLiteral("Plan")));
        QVERIFY(!model.hasLinkType(QString()));

        // A damaged file adds the targets whole before the damage and names the place of the
        // fault.
        const QByteArray damaged = "<linkTargetList><linkTarget><docType>new</docType>"
                                   "<target>x</target></linkTarget><linkTarget><docType>";
        QVERIFY(!model.read(root.writeFile(QStringLiteral("damaged.xml"), damaged)));
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("XML parse error")});
        QVERIFY(prompts.askedTexts().first().contains(QStringLiteral("line: 1")));
        QCOMPARE(model.count(), 3);
        QCOMPARE(model.targetUrl(QStringLiteral("new")), QStringLiteral("x"));

        model.clear();
        QCOMPARE(model.count(), 0);
    }
};

// Registers the class with the test runner. The moc output is included after it because the
// Q_OBJECT classes are defined in this source file, one of them in an unnamed namespace, and can
// be seen nowhere else.
VELMAR_TEST(TestNavigatorLinks)
#include "tst_navigatorlinks.moc"
