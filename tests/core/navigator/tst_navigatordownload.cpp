/*
 * Runs project downloads against a local web server and checks what lands in the folder, what is
 * reported and what is opened. A test builds a fixture, gives the server a function that answers
 * requests, then starts the download directly or through the address window. The transfer runs in
 * the event loop, so the checks come after a timed wait: for a condition where something must
 * happen, for a fixed span where nothing may. Expected messages are compared word for word, so a
 * changed text in the download code fails here too. Table-driven tests take their rows from the
 * function of the same name ending in _data.
 */
#include "testwebserver.h"

#include <navigator/navigatorproject.h>

#include <navigator/openprojectfromurlwidget.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QSslError>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using testSupport::DownloadNavigator;
using testSupport::TestWebServer;

// The status is the text after the HTTP version, such as "200 OK". Extra headers go in as raw
// lines that each end in "\r\n", as the callers below write them. A given announcedLength lets the
// answer promise more bytes than the body holds, which is how the dropped connection is made.
QByteArray answer(const QByteArray& status, const QByteArray& body,
    const QByteArray& headers = QByteArray(), int announcedLength = -1)
{
    return testSupport::httpAnswer(status, body, headers, announcedLength);
}

// State of one test, built on the stack: a failed QCOMPARE or QVERIFY returns from the test
// function at once, and the destructors still run then. The downloads folder is a subfolder of
// root, so a file that escapes one level up can be looked for in root.
struct DownloadFixture
{
    testSupport::TempFolder root;
    DownloadNavigator navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    QString folder() const { return root.filePath(QStringLiteral("downloads")); }
    // Hidden files are listed too, so a leftover partial file with a leading dot would also break
    // the comparisons with an exact list. Sorting by name keeps those comparisons stable.
    QStringList files() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A file that cannot be opened gives the same empty array as an empty file, so a test that
    // cares about the difference compares files() as well.
    QByteArray content(const QString& name) const
    {
        QFile file(folder() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every line the download reported, to look for what must not be there.
    QString allLines() const
    {
        return (progress.messages + progress.statuses + progress.errors).join(QLatin1Char('\n'));
    }

    // The folder must exist before a download starts, since a missing one is an error of its own,
    // tested in folderNotWritable. The members are already built when this body runs, so root can
    // be asked for its path.
    DownloadFixture() { QDir().mkpath(folder()); }
};

// Looks through the top-level widgets, hidden ones included, because the window is made by the
// navigator and not handed out. Gives null when there is none.
velmarCoreGui::OpenProjectFromUrlWidget* urlWidget()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* widget = qobject_cast<velmarCoreGui::OpenProjectFromUrlWidget*>(window))
            return widget;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, once per row where a matching _data slot exists. QFETCH
// finds a column by its name and type, so both must agree with addColumn.
class TestNavigatorDownload : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, and cleanup() after it, so shared
    // singletons carry nothing from one row into the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void download_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("localName");
        // The size also fixes the expected progress line: 5000000 / 1024 gives "KBytes received:
        // 4882", while 100 / 1024 gives 0 by integer division.
        QTest::addColumn<int>("size");
        QTest::newRow("plain") << "/files/Tower.zra"
                               << "Tower.zra" << 5000000;
        QTest::newRow("trailing slash") << "/files/Tower.zra/"
                                        << "Tower.zra" << 100;
    }
    // The file lands whole in the folder under a plain name and is handed to the opening with
    // the caller's flags.
    void download()
    {
        QFETCH(QString, path);
        QFETCH(QString, localName);
        QFETCH(int, size);
        DownloadFixture fixture;
        TestWebServer server;
        // The answering function below holds the body by reference, so the body must stay alive
        // and unchanged while requests are served.
        QByteArray body(size, '\0');
        // The pattern repeats every 251 bytes, an odd length that does not divide the usual
        // power-of-two buffer sizes. A block that is lost, doubled or swapped therefore shifts the
        // bytes and shows up in the comparison, which a body of equal bytes would hide.
        for (int i = 0; i < size; ++i)
            body[i] = char(i % 251);
        server.respond
            = [&body](const QByteArray&) { return answer(QByteArrayLiteral("200 OK"), body); };

        // The two flags differ on purpose, true then false. The checks below expect flags[0] to be
        // false and flags[1] to be true, so a mix-up between them is noticed.
        fixture.navigator.downloadProject(
            server.url(path), fixture.folder(), &fixture.progress, true, false);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.navigator.opened.size(), 1, 20000);

        const QString target = fixture.folder() + QLatin1Char('/') + localName;
        QCOMPARE(fixture.navigator.opened.first(), target);
        QCOMPARE(fixture.files(), QStringList {localName});
        QVERIFY(fixture.content(localName) == body);
        // The name must not turn up one level above the chosen folder either.
        QVERIFY(!QFile::exists(fixture.root.filePath(localName)));
        const model::OpenProjectOptions options = fixture.navigator.openedOptions.first();
        QVERIFY(!options.flags[0]);
        QVERIFY(options.flags[1]);
        QCOMPARE(fixture.progress.errors, QStringList());
        QCOMPARE(fixture.progress.messages.first(),
            QStringLiteral("Connecting to %1 ... ").arg(server.url(path).toString()));
        QCOMPARE(fixture.progress.statuses,
            QStringList {QStringLiteral("Output Dir = %1, File %2").arg(fixture.folder(), target)});
        QCOMPARE(
            fixture.progress.messages.last(), QStringLiteral("Download finished, processing ... "));
        // The index is valid here: the first message was found to be the "Connecting" line and the
        // last the "finished" line, so there are at least two. The final byte count has to come
        // right before the finish, whatever progress lines came earlier.
        QCOMPARE(fixture.progress.messages.at(fixture.progress.messages.size() - 2),
            QStringLiteral("KBytes received: %1").arg(size / 1024));
    }

    void failure_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::newRow("not found") << answer(QByteArrayLiteral("404 Not Found"), "gone");
        // The body has 11 bytes but 100000 are announced, so the reply ends early although its
        // status is 200. Success must not be judged by the status alone.
        QTest::newRow("dropped connection")
            << answer(QByteArrayLiteral("200 OK"), "only a part", QByteArray(), 100000);
    }
    // A failed download says why and leaves the folder as it was, an older file of the same
    // name included; nothing is opened.
    void failure()
    {
        QFETCH(QByteArray, response);
        DownloadFixture fixture;
        fixture.root.writeFile(QStringLiteral("downloads/Tower.zra"), "older project");
        TestWebServer server;
        server.respond = [&response](const QByteArray&) { return response; };

        fixture.navigator.downloadProject(server.url(QStringLiteral("/Tower.zra")),
            fixture.folder(), &fixture.progress, true, true);
        // The error may be reported before a partial file is gone, so the wait asks for both: an
        // error, and a folder that holds just the older file.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.progress.errors.isEmpty()
                && fixture.files() == QStringList {QStringLiteral("Tower.zra")},
            20000);
        // Gives a late second error or a late opening time to arrive, so that the counts below
        // would catch it.
        QTest::qWait(50);

        QCOMPARE(fixture.progress.errors.size(), 1);
        QCOMPARE(fixture.content(QStringLiteral("Tower.zra")), QByteArray("older project"));
        QCOMPARE(fixture.files(), QStringList {QStringLiteral("Tower.zra")});
        QCOMPARE(fixture.navigator.opened, QStringList());
        QVERIFY(!fixture.progress.messages.contains(
            QStringLiteral("Download finished, processing ... ")));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("ftp") << "ftp://127.0.0.1:%1/x.zra";
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("no host") << "http:///x.zra";
        QTest::newRow("no file name") << "http://127.0.0.1:%1/";
        QTest::newRow("parent part last") << "http://127.0.0.1:%1/a/..%2F..";
        // Decoded, the last path part reads "../../x.zra" and would lead two levels out of the
        // folder. The row with %5C does the same with backslashes.
        QTest::newRow("encoded parent parts") << "http://127.0.0.1:%1/files/..%2F..%2Fx.zra";
        QTest::newRow("encoded backslashes") << "http://127.0.0.1:%1/files/..%5C..%5Cx.zra";
        QTest::newRow("encoded separator") << "http://127.0.0.1:%1/files/a%2Fx.zra";
    }
    // Addresses that are no web address or name no plain file send no request and write
    // nothing.
    void refused()
    {
        QFETCH(QString, address);
        DownloadFixture fixture;
        TestWebServer server;
        server.respond = [](const QByteArray&) { return answer("200 OK", "data"); };
        // QString::arg fills the lowest-numbered marker only, so with port 8080 the %1 becomes
        // 8080 while %2F and %5C stay as they are. Rows without %1 skip the call, as arg() would
        // warn about a missing marker.
        const QUrl url(
            address.contains(QLatin1String("%1")) ? address.arg(server.serverPort()) : address);

        fixture.navigator.downloadProject(url, fixture.folder(), &fixture.progress, true, true);
        // A request that must not come has no signal to wait for, so the event loop runs for a
        // fixed time before the empty lists are checked.
        QTest::qWait(100);

        QCOMPARE(fixture.progress.errors.size(), 1);
        QCOMPARE(server.requests.size(), 0);
        QCOMPARE(fixture.files(), QStringList());
        QCOMPARE(fixture.navigator.opened, QStringList());
    }

    void folderNotWritable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing") << "missing"
                                 << "Could not open file for writing [%1/x.zra]";
        QTest::newRow("none") << ""
                              << "No output folder given for [%1]";
    }
    // A folder that cannot be written sends no request; no folder is not taken for the root.
    void folderNotWritable()
    {
        QFETCH(QString, folder);
        QFETCH(QString, failure);
        DownloadFixture fixture;
        TestWebServer server;
        server.respond = [](const QByteArray&) { return answer("200 OK", "data"); };
        // The "missing" row becomes a path below root that nobody created; the "none" row stays an
        // empty string. Passing that one through filePath() would turn it into a real folder and
        // lose the case.
        const QString path = folder.isEmpty() ? folder : fixture.root.filePath(folder);
        const QUrl url = server.url(QStringLiteral("/x.zra"));

        fixture.navigator.downloadProject(url, path, &fixture.progress, true, true);
        QTest::qWait(100);

        // The message for a missing folder names that folder, while the one for no folder at all
        // can only name the address.
        QCOMPARE(fixture.progress.errors,
            QStringList {failure.arg(folder.isEmpty() ? url.toString() : path)});
        QCOMPARE(server.requests.size(), 0);
        // Matters for the empty folder only: joined with "/" and the file name it would give
        // "/x.zra", a file in the root of the file system.
        QVERIFY(!folder.isEmpty() || !QFileInfo::exists(QStringLiteral("/x.zra")));
    }

    void linkAtTarget_data()
    {
        QTest::addColumn<bool>("victimExists");
        QTest::newRow("to a file of the user") << true;
        // Here the link dangles. Opening it for writing would create the file it names, so the
        // test expects that file to be absent afterwards.
        QTest::newRow("to a file not yet there") << false;
    }
    // A link planted at the target name is never written through: the file it names stays as
    // it was (or is not made), the link stays a link and nothing is opened.
    void linkAtTarget()
    {
        QFETCH(bool, victimExists);
        DownloadFixture fixture;
        const QString victim = fixture.root.filePath(QStringLiteral("victim.txt"));
        if (victimExists)
            fixture.root.writeFile(QStringLiteral("victim.txt"), "the user's own file");
        const QString target = fixture.folder() + QStringLiteral("/Tower.zra");
        // The first argument is the file pointed to, the second the link that is made. The link
        // has to be in place before the download starts.
        QVERIFY(QFile::link(victim, target));
        TestWebServer server;
        server.respond = [](const QByteArray&) { return answer("200 OK", "planted content"); };

        fixture.navigator.downloadProject(server.url(QStringLiteral("/Tower.zra")),
            fixture.folder(), &fixture.progress, true, true);
        QTest::qWait(300);

        QCOMPARE(fixture.progress.errors,
            QStringList {
                QStringLiteral("The target [%1] is a link; the download does not follow it")
                    .arg(target)});
        QCOMPARE(QFile::exists(victim), victimExists);
        if (victimExists)
            QCOMPARE(testSupport::readFile(victim), QByteArray("the user's own file"));
        // Asks about the link itself. QFile::exists() follows links and would say false for the
        // dangling one even though the link is still there.
        QVERIFY(QFileInfo(target).isSymLink());
        QCOMPARE(fixture.navigator.opened, QStringList());
    }

    // The window starts the download with its own progress and both flags set; its Cancel
    // stops the transfer, which then leaves nothing behind. A second call shows the same
    // window with its lines emptied.
    void cancelInWindow()
    {
        DownloadFixture fixture;
        TestWebServer server;
        const QByteArray body(200000, 'z');
        server.respond = [&body](const QByteArray&) { return answer("200 OK", body); };
        // Holds back the rest of the 200000 bytes, so the transfer is certain to be unfinished
        // when Cancel is clicked.
        server.holdFrom = 5000;

        fixture.navigator.openProjectFromUrl();
        velmarCoreGui::OpenProjectFromUrlWidget* widget = urlWidget();
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        widget->findChild<QLineEdit*>(QStringLiteral("lineEditUrl"))
            ->setText(server.url(QStringLiteral("/Tower.zra")).toString());
        widget->findChild<QLineEdit*>(QStringLiteral("lineEditOutputDirectory"))
            ->setText(fixture.folder());
        auto* progress = widget->findChild<QLabel*>(QStringLiteral("labelProgress"));
        auto* open = widget->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"));
        open->click();
        QVERIFY(!open->isEnabled());
        // Cancel must hit a transfer that has really begun, so the test first waits until the
        // server has seen the request.
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests.isEmpty(), 20000);
        // Progress is reported at most every 100 ms: the rest arrives after that.
        QTest::qWait(300);

        widget->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
        QVERIFY(!widget->isVisible());
        QVERIFY(widget->isCanceled());
        // The held bytes are let go only after the cancel, to show that data arriving late creates
        // no file.
        server.release();
        // The abort ends with the network's own line after "Aborted by user!".
        QTRY_VERIFY_WITH_TIMEOUT(!progress->text().startsWith(QStringLiteral("KBytes"))
                && !progress->text().startsWith(QStringLiteral("Connecting"))
                && fixture.files().isEmpty(),
            20000);
        QCOMPARE(fixture.navigator.opened, QStringList());

        fixture.navigator.openProjectFromUrl();
        // The label and button pointers fetched earlier are used again below, which holds because
        // the window is reused and not built anew.
        QCOMPARE(urlWidget(), widget);
        QCOMPARE(progress->text(), QString());
        QVERIFY(open->isEnabled());
        QVERIFY(!widget->isCanceled());
    }

    // Return in the address field starts as Open does; a cancelled folder chooser empties the
    // folder and makes Open usable again.
    void returnStartsTheDownload()
    {
        DownloadFixture fixture;
        TestWebServer server;
        server.respond = [](const QByteArray&) { return answer("200 OK", "<project/>"); };
        fixture.navigator.openProjectFromUrl();
        velmarCoreGui::OpenProjectFromUrlWidget* widget = urlWidget();
        auto* url = widget->findChild<QLineEdit*>(QStringLiteral("lineEditUrl"));
        auto* folder = widget->findChild<QLineEdit*>(QStringLiteral("lineEditOutputDirectory"));
        auto* open = widget->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"));
        QCOMPARE(url->text(), QStringLiteral("http://"));
        url->setText(server.url(QStringLiteral("/Tower.pfs")).toString());
        folder->setText(fixture.folder());
        QTest::keyClick(url, Qt::Key_Return);
        QVERIFY(!open->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.files().contains(QStringLiteral("Tower.pfs")), 20000);

        // The answer is queued before the click because the chooser is asked for during the click
        // itself. The null string stands for a cancelled chooser.
        fixture.prompts.enqueue(QString());
        widget->findChild<QPushButton*>(QStringLiteral("pushButtonChooseOutputDirectory"))->click();
        QCOMPARE(fixture.prompts.askedTitles().last(), QStringLiteral("Choose Output Directory"));
        QVERIFY(folder->text().isEmpty());
        QVERIFY(open->isEnabled());
    }

    // A certificate that the network stack cannot verify fails the download with the SSL
    // error: nothing is asked, nothing written.
    void certificate()
    {
        DownloadFixture fixture;
        TestWebServer server;
        server.respond = [](const QByteArray&) { return answer("200 OK", "secure project"); };
        // Keeps the reply unfinished, so it still exists when the test looks it up and raises the
        // error on it.
        server.holdFrom = 10;

        fixture.navigator.downloadProject(server.url(QStringLiteral("/Tower.zra")),
            fixture.folder(), &fixture.progress, false, false);
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests.isEmpty(), 20000);
        // The network stack reports what it found wrong with the server's certificate.
        const QList<QNetworkReply*> replies = fixture.navigator.findChildren<QNetworkReply*>();
        // The reply is found as a descendant of the navigator. Exactly one is expected, and
        // first() below relies on that.
        QCOMPARE(replies.size(), 1);
        // The server speaks plain HTTP, so the certificate error is raised by hand on the live
        // reply instead of coming from a real handshake.
        emit replies.first()->sslErrors({QSslError(QSslError::SelfSignedCertificate)});
        server.release();
        // Waiting for an error or an opening lets a wrong outcome end the wait at once; the
        // comparisons below then tell which one came.
        QTRY_VERIFY_WITH_TIMEOUT(
            !fixture.progress.errors.isEmpty() || !fixture.navigator.opened.isEmpty(), 20000);

        QCOMPARE(fixture.prompts.askedTitles(), QStringList());
        QCOMPARE(fixture.files().size(), 0);
        QCOMPARE(fixture.progress.errors,
            QStringList {QStringLiteral("SSL Error: %1 ")
                             .arg(QSslError(QSslError::SelfSignedCertificate).errorString())});
        QCOMPARE(fixture.navigator.opened, QStringList());
    }

    void authentication_data()
    {
        QTest::addColumn<QString>("userInfo");
        // A map fills the named fields of the dialog and accepts it, while false cancels it.
        QTest::addColumn<QVariant>("login");
        QTest::addColumn<bool>("downloaded");
        QVariantMap fields;
        fields.insert(QStringLiteral("userEdit"), QStringLiteral("anna"));
        fields.insert(QStringLiteral("passwordEdit"), QStringLiteral("s3cret"));
        // Holds no user on purpose: the server accepts only the full pair, so the last row passes
        // only if the dialog already shows "anna" from the address.
        QVariantMap password;
        password.insert(QStringLiteral("passwordEdit"), QStringLiteral("s3cret"));
        QTest::newRow("logged in") << QString() << QVariant(fields) << true;
        QTest::newRow("cancelled") << QString() << QVariant(false) << false;
        // The dialog starts from the user of the address, whose password was refused.
        QTest::newRow("wrong password in address") << "anna:0ld" << QVariant(password) << true;
    }
    // The server's question for credentials goes to the user; the password reaches the
    // server and no line of the report.
    void authentication()
    {
        QFETCH(QString, userInfo);
        QFETCH(QVariant, login);
        QFETCH(bool, downloaded);
        DownloadFixture fixture;
        fixture.prompts.enqueue(login);
        TestWebServer server;
        server.respond = [](const QByteArray& head) {
            // Basic authentication sends user and password joined by a colon in Base64. Any other
            // request, one without credentials included, gets a 401 that asks again.
            if (head.contains("Authorization: Basic " + QByteArray("anna:s3cret").toBase64()))
                return answer("200 OK", "project");
            return answer("401 Unauthorized", "", "WWW-Authenticate: Basic realm=\"vault\"\r\n");
        };

        QUrl url = server.url(QStringLiteral("/Tower.zra"));
        url.setUserInfo(userInfo);

        fixture.navigator.downloadProject(url, fixture.folder(), &fixture.progress, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(
            !fixture.progress.errors.isEmpty() || !fixture.navigator.opened.isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.files().size() == (downloaded ? 1 : 0), 20000);

        // Exactly one question is expected. In the last row the refused password from the address
        // leads to the dialog, and the right one then ends the matter.
        QCOMPARE(fixture.prompts.askedTitles(),
            QStringList {QStringLiteral("HTTP Authentication Required")});
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QVERIFY(!fixture.allLines().contains(QLatin1String("0ld")));
        QCOMPARE(fixture.navigator.opened.size(), downloaded ? 1 : 0);
        QCOMPARE(fixture.progress.errors.size(), downloaded ? 0 : 1);
        QVERIFY(!fixture.allLines().contains(QLatin1String("s3cret")));
    }

    // An address that carries a password never shows it.
    void passwordInAddress()
    {
        DownloadFixture fixture;
        TestWebServer server;
        server.respond = [](const QByteArray&) { return answer("404 Not Found", ""); };
        QUrl url = server.url(QStringLiteral("/Tower.zra"));
        url.setUserName(QStringLiteral("anna"));
        url.setPassword(QStringLiteral("s3cret"));

        fixture.navigator.downloadProject(url, fixture.folder(), &fixture.progress, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.progress.errors.isEmpty(), 20000);

        // The user and host must still appear. This proves that the address was reported at all,
        // without which the next check would pass on empty lines.
        QVERIFY(fixture.allLines().contains(QLatin1String("anna@127.0.0.1")));
        QVERIFY(!fixture.allLines().contains(QLatin1String("s3cret")));
    }

    void redirectToLogin_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("setsCookie");
        QTest::addColumn<bool>("accepted");
        // An empty text marks a row that must succeed; otherwise it is the one error expected.
        QTest::addColumn<QString>("failure");
        QTest::newRow("logged in") << "/login" << true << true << QString();
        QTest::newRow("no session")
            << "/login" << false << true << QStringLiteral("Authentication failed for [127.0.0.1]");
        QTest::newRow("cancelled") << "/login" << true << false << QStringLiteral("Access denied.");
        QTest::newRow("local file")
            << "file:///etc/hostname" << true << true
            << QStringLiteral("The server sent the download to an address that cannot be shown "
                              "[file:///etc/hostname]");
    }
    // A server that sends the download to its log-in page shows that page; the download
    // starts again, with the session cookie, only when the login left one.
    void redirectToLogin()
    {
        QFETCH(QString, location);
        QFETCH(bool, setsCookie);
        QFETCH(bool, accepted);
        QFETCH(QString, failure);
        DownloadFixture fixture;
        // Only a path on the server itself leads to a page that is shown. For the file address no
        // answer is queued, and no question may be asked.
        const bool shown = location.startsWith(QLatin1Char('/'));
        if (shown)
            fixture.prompts.enqueue(accepted);
        TestWebServer server;
        server.respond = [setsCookie, location](const QByteArray& head) {
            // This test comes before the cookie test because the cookie is set by the redirect
            // itself, so the request for the log-in page may already carry it and would otherwise
            // be answered with the project.
            if (head.startsWith("GET /login"))
                return answer(
                    "200 OK", "<html><body>Log in</body></html>", "Content-Type: text/html\r\n");
            if (head.contains("Cookie: session=1"))
                return answer("200 OK", "project");
            // In the "logged in" row the first request for /Tower.zra ends here and gets the
            // cookie, the page is accepted, and the second request brings the cookie back and
            // receives "project". Without the cookie, a repeat would only be redirected again.
            return answer("302 Found", "",
                "Location: " + location.toUtf8() + "\r\n"
                    + (setsCookie ? QByteArray("Set-Cookie: session=1\r\n") : QByteArray()));
        };

        fixture.navigator.downloadProject(server.url(QStringLiteral("/Tower.zra")),
            fixture.folder(), &fixture.progress, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(
            !fixture.progress.errors.isEmpty() || !fixture.navigator.opened.isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.files().size() == (failure.isEmpty() ? 1 : 0), 20000);

        QCOMPARE(fixture.prompts.askedTitles(),
            shown ? QStringList {QStringLiteral("Login to access file")} : QStringList());
        if (failure.isEmpty()) {
            QCOMPARE(fixture.progress.errors, QStringList());
            QCOMPARE(fixture.content(QStringLiteral("Tower.zra")), QByteArray("project"));
            QCOMPARE(fixture.navigator.opened.size(), 1);
        } else {
            QCOMPARE(fixture.progress.errors, QStringList {failure});
            QCOMPARE(fixture.navigator.opened, QStringList());
        }
    }

    // A second download replaces a running one: only the second file is written and opened.
    void replacedDownload()
    {
        DownloadFixture fixture;
        TestWebServer slow;
        slow.respond = [](const QByteArray&) { return answer("200 OK", QByteArray(50000, 'a')); };
        // Stops the first answer partway through its 50000 bytes, so that download is still
        // running when the second begins.
        slow.holdFrom = 1000;
        TestWebServer fast;
        fast.respond = [](const QByteArray&) { return answer("200 OK", "second"); };

        fixture.navigator.downloadProject(slow.url(QStringLiteral("/first.zra")), fixture.folder(),
            &fixture.progress, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(!slow.requests.isEmpty(), 20000);
        fixture.navigator.downloadProject(fast.url(QStringLiteral("/second.zra")), fixture.folder(),
            &fixture.progress, true, true);
        // Released after the second call, so the rest of the first answer arrives while it is no
        // longer wanted.
        slow.release();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.navigator.opened.size(), 1, 20000);
        // Leaves time for the first download to be opened by mistake; the count is therefore
        // checked a second time below.
        QTest::qWait(100);

        QCOMPARE(fixture.files(), QStringList {QStringLiteral("second.zra")});
        QCOMPARE(fixture.content(QStringLiteral("second.zra")), QByteArray("second"));
        QCOMPARE(fixture.navigator.opened.size(), 1);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the generated moc
// code has to be included after it, at the end.
VELMAR_TEST(TestNavigatorDownload)
#include "tst_navigatordownload.moc"
