/*
 * Runs real downloads through DownloadNavigator against servers started by the tests themselves
 * and checks how TLS errors and cookies are handled. Each test sets the server's respond callback
 * first, starts downloadProject, and then waits, because the outcome arrives later through the
 * event loop. Success shows as an entry in the navigator's opened list, failure as an entry in the
 * progress object's errors, and the server's requests list tells what really went over the wire.
 */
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

using testSupport::DownloadNavigator;
using testSupport::TestWebServer;

QByteArray answer(const QByteArray& body, const QByteArray& headers = QByteArray())
{
    return testSupport::httpAnswer(QByteArrayLiteral("200 OK"), body, headers);
}

struct DownloadFixture
{
    // Declared first and so destroyed last: the folder outlives the navigator that downloads into
    // it.
    testSupport::TempFolder root;
    DownloadNavigator navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    QString folder() const { return root.path(); }
    // True on either outcome, so a wait ends at the first error instead of running into its
    // timeout. Nothing resets the two lists, so it stays true once a download has ended and can
    // only serve to wait for the first one.
    bool finished() const { return !progress.errors.isEmpty() || !navigator.opened.isEmpty(); }
};

} // namespace

// Downloads of packed projects: servers with a certificate of their own and session cookies.
class TestNavigatorDownloadSessions : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A real TLS server with a certificate of its own: the download fails with the SSL error,
    // nothing is asked and nothing requested.
    void selfSignedCertificate()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("No TLS support in this Qt.");
        DownloadFixture fixture;
        testSupport::TlsTestServer server(testSupport::dataPath(QStringLiteral("tls/selfsigned.crt")),
            testSupport::dataPath(QStringLiteral("tls/selfsigned.key")));
        QVERIFY(server.isReady());
        // Not expected to be reached. It is set so that a download which accepted the certificate
        // would succeed and be caught by the checks on requests and opened below.
        server.respond = [](const QByteArray&) { return answer("secure project"); };

        fixture.navigator.downloadProject(server.url(QStringLiteral("/Tower.zra")),
            fixture.folder(), &fixture.progress, false, false);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.finished(), 20000);

        QCOMPARE(fixture.prompts.askedTitles(), QStringList());
        const QString target = fixture.folder() + QStringLiteral("/Tower.zra");
        QCOMPARE(fixture.progress.errors.size(), 1);
        QVERIFY(fixture.progress.errors.first().startsWith(QStringLiteral("SSL Error: ")));
        // The handshake fails before any HTTP is sent, so the server must not have seen even a
        // request line.
        QVERIFY(server.requests.isEmpty());
        QVERIFY(fixture.navigator.opened.isEmpty());
        QVERIFY(!QFileInfo::exists(target));
    }

    // The session cookie of one download goes with the next download from the same site.
    void cookiesServeTheNextDownload()
    {
        DownloadFixture fixture;
        TestWebServer server;
        // Only the answer to /first sets a cookie, so a session cookie in the second request can
        // only stem from the first download.
        server.respond = [](const QByteArray& head) {
            if (head.startsWith("GET /first"))
                return answer("first", "Set-Cookie: session=42; Path=/\r\n");
            return answer("second");
        };
        fixture.navigator.downloadProject(server.url(QStringLiteral("/first.zra")),
            fixture.folder(), &fixture.progress, false, false);
        // The first download has to be complete before the second starts, otherwise its cookie
        // might not be stored yet. The list's size is awaited rather than finished(), which would
        // already be true during the second download.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.navigator.opened.size(), 1, 20000);
        fixture.navigator.downloadProject(server.url(QStringLiteral("/second.zra")),
            fixture.folder(), &fixture.progress, false, false);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.navigator.opened.size(), 2, 20000);

        QCOMPARE(server.requests.size(), 2);
        // Proves that the session began without a cookie, so the one found in the last request was
        // not left over from elsewhere.
        QVERIFY(!server.requests.first().contains("Cookie:"));
        QVERIFY(server.requests.last().contains("Cookie: session=42"));
    }
};

VELMAR_TEST(TestNavigatorDownloadSessions)
#include "tst_navigatordownloadsessions.moc"
