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

// A saved project "P" in the folder "project" of a temporary folder, with a file of the
// same user outside the project folder.
struct PackFixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    QString outside;

    PackFixture()
    {
        testSupport::setVersion(navigator);
        navigator.setProgress(&progress);
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new domainGeometry3D::Model(basic::createId()));
        QDir(root.path()).mkpath(QStringLiteral("project"));
        outside = root.writeFile(QStringLiteral("private/secret.txt"), "secret");
    }
    ~PackFixture()
    {
        navigator.removeProgress(&progress);
        navigator.closeProject(false);
    }

    QString folder() const { return root.filePath(QStringLiteral("project")); }
    bool save()
    {
        return navigator.saveProjectWait(0, false, false, folder() + QStringLiteral("/P.pfs"));
    }
    velmarCore::PackProjectBookmarkModel& bookmarks() { return *navigator.getPackBookmarkModel(); }
    // The stored paths of the archive's entries.
    QStringList pack(const QString& bookmark, basic::ErrorCode& result)
    {
        const QString archive = root.filePath(QStringLiteral("P.zra"));
        navigator.compressProject(result, archive, bookmark);
        basic::PackedArchive packed;
        basic::ZipUnzip::readPackedFiles(archive, packed);
        QStringList paths;
        for (const basic::PackedFile& file : qAsConst(packed.files))
            paths.append(file.path);
        return paths;
    }
};

} // namespace

// Packing a project into an archive: files outside the project folder, oversized files, the
// version of an archived project, and the pack list of a project saved under a new name.
class TestProjectPacking : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A bookmark of a received project may name any file of the machine: only files inside
    // the project folder are packed, unless the user picked the file in this run.
    void packsOutsideFilesOnlyWhenPickedByHand()
    {
        PackFixture fixture;
        QVERIFY(fixture.save());
        const QString pfs = fixture.folder() + QStringLiteral("/P.pfs");
        const QString received = fixture.root.writeFile(QStringLiteral("received.xml"),
            "<fileList><fileBM ID=\"b1\" name=\"Send\" bkmType=\"2\"><checkedFiles>"
            "<file c=\"true\" url=\"/P.pfs\"/>"
            "<file c=\"true\" url=\"file://"
                + fixture.outside.toUtf8()
                + "\"/>"
                  "<file c=\"true\" url=\"/../private/secret.txt\"/>"
                  "</checkedFiles></fileBM></fileList>");
        int status = 0;
        fixture.bookmarks().readFile(status, received, fixture.folder());
        QCOMPARE(status, 1);

        basic::ErrorCode result;
        QCOMPARE(fixture.pack(QStringLiteral("Send"), result), QStringList {pfs});
        QCOMPARE(result.code, 2);
        QVERIFY(result.message().contains(fixture.outside));
        QCOMPARE(fixture.progress.errors.filter(fixture.outside).size(), 2);

        // The same file, picked by the user, goes in, below the archive's outside folder.
        fixture.bookmarks().createBookmark(QStringLiteral("Mine"), 1, {pfs, fixture.outside}, {});
        QCOMPARE(fixture.pack(QStringLiteral("Mine"), result),
            QStringList({pfs, basic::ZipUnzip::storedPath(fixture.outside, fixture.folder())}));
        QCOMPARE(result.code, 1);
    }

    // A model file name of a received project data file that leads out of the folder packs
    // nothing of the outside.
    void modelFilesOutsideTheFolderAreNotPacked()
    {
        PackFixture fixture;
        testSupport::addTestElements(fixture.navigator);
        QVERIFY(fixture.save());
        for (model::IModel* model :
            fixture.navigator.getDomainGeometry()->getProject()->getModels()) {
            if (model != fixture.navigator.getDomainGeometry()->getProject()->getDefaultModel())
                model->getMetaData().setProjectFileName(QStringLiteral("../private/secret.txt"));
        }
        basic::ErrorCode result;
        const QStringList packed = fixture.pack(QString(), result);
        QVERIFY(result.succeeded());
        QVERIFY(packed.contains(fixture.folder() + QStringLiteral("/P.pfs")));
        QVERIFY(packed.filter(QStringLiteral("secret")).isEmpty());
    }

    // Files too large for the archive are refused with their own codes, before anything is
    // read: sparse files take no room.
    void oversizedFilesAreRefused_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("code");
        QTest::newRow("above 2 GB") << (qint64(1) << 31) << -2;
        QTest::newRow("archive would exceed 2 GB") << qint64(2130000000) << -3;
    }
    void oversizedFilesAreRefused()
    {
        QFETCH(qint64, size);
        QFETCH(int, code);
        testSupport::TempFolder root;
        const QString file = root.filePath(QStringLiteral("big.bin"));
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        if (!big.resize(size))
            QSKIP("The temporary folder takes no file of that size.");
        big.close();
        const QString archive = root.filePath(QStringLiteral("a.zra"));
        QCOMPARE(basic::ZipUnzip::compressFiles(archive, file, {file}, true, nullptr).code, code);
        QVERIFY(!QFileInfo::exists(archive));
    }

    // The version of an archived project is read from a file of its own: no name from the
    // archive reaches the shared temporary folder, where a link may wait under that name.
    void versionPeekUsesNoNameFromTheArchive()
    {
        PackFixture fixture;
        QVERIFY(fixture.save());
        basic::ErrorCode result;
        fixture.pack(QString(), result);
        QVERIFY(result.succeeded());
        const QString archive = fixture.root.filePath(QStringLiteral("P.zra"));

        const QString shared = fixture.root.filePath(QStringLiteral("sharedTemp"));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(QFile::link(fixture.outside, shared + QStringLiteral("/P.pfs")));
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", shared.toUtf8());
        const QString version = velmarCore::NavigatorProject::readArchiveProjectVersion(archive);
        qputenv("TMPDIR", previous);

        QCOMPARE(version, QStringLiteral("3.0.0"));
        QCOMPARE(testSupport::readFile(fixture.outside), QByteArray("secret"));
        QCOMPARE(QDir(shared).entryList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList {QStringLiteral("P.pfs")});
    }

    // Saved under a new name in a new folder, the project keeps its pack bookmarks: they are
    // written beside the new file and name the new project's files.
    void saveAsKeepsThePackFileList()
    {
        PackFixture fixture;
        QVERIFY(fixture.save());
        fixture.root.writeFile(QStringLiteral("project/P.templates/a.html"), "a");
        fixture.bookmarks().createBookmark(QStringLiteral("Shared"), 2,
            {fixture.folder() + QStringLiteral("/P.pfs"), QStringLiteral("P.templates/a.html"),
                fixture.outside},
            {});
        fixture.bookmarks().createBookmark(
            QStringLiteral("Mine"), 1, {fixture.folder() + QStringLiteral("/P.vp.xml")}, {});
        QVERIFY(fixture.save());

        fixture.prompts.enqueue(true);
        int status = 0;
        const QString copy = fixture.root.filePath(QStringLiteral("copy"));
        fixture.navigator.saveProjectAs(copy + QStringLiteral("/Q.pfs"), status);
        QCOMPARE(status, 1);

        velmarCore::PackProjectBookmarkModel reread(&fixture.navigator);
        int read = 0;
        reread.readFile(read, copy + QStringLiteral("/Q.global/bkmPack.xml"), copy);
        QCOMPARE(read, 1);
        reread.readFile(read,
            copy + QStringLiteral("/Q.session.") + fixture.navigator.getProjectUser()
                + QStringLiteral("/bkmPack.xml"),
            copy);
        QCOMPARE(read, 1);
        QCOMPARE(reread.bookmarkNames(),
            QStringList({QStringLiteral("Shared"), QStringLiteral("Mine")}));
        QCOMPARE(reread.findBookmark(QStringLiteral("Shared"))->checkedFiles(),
            QStringList({copy + QStringLiteral("/Q.pfs"), QStringLiteral("Q.templates/a.html"),
                fixture.outside}));
        QCOMPARE(reread.findBookmark(QStringLiteral("Mine"))->checkedFiles(),
            QStringList {copy + QStringLiteral("/Q.vp.xml")});

        // Packed from the new place, the bookmark takes the new project's files.
        basic::ErrorCode result;
        const QStringList packed = fixture.pack(QStringLiteral("Shared"), result);
        QVERIFY(packed.contains(copy + QStringLiteral("/Q.pfs")));
        QVERIFY(packed.contains(copy + QStringLiteral("/Q.templates/a.html")));
        QVERIFY(packed.contains(basic::ZipUnzip::storedPath(fixture.outside, copy)));
    }

    // Save-as copies the whole project: every file the old project would pack is packed by
    // the new one, under the new name.
    void saveAsCopiesEveryPackedFile()
    {
        PackFixture fixture;
        QVERIFY(fixture.save());
        for (const char* file :
            {"P.messages/2024/m1.xml", "P.viewpoints/v1.png", "Config.Tor Fanek/c.xml",
                "P.global/extra.xml", "P.templates/a.html", "P.set/s.xml"})
            fixture.root.writeFile(QStringLiteral("project/") + QString::fromLatin1(file), "x");
        QStringList before;
        for (QString file : fixture.bookmarks().projectFileList()) {
            if (file.startsWith(QLatin1String("P.")))
                file.replace(0, 1, QStringLiteral("Q"));
            before.append(file);
        }

        fixture.prompts.enqueue(true);
        int status = 0;
        fixture.navigator.saveProjectAs(
            fixture.root.filePath(QStringLiteral("copy/Q.pfs")), status);
        QCOMPARE(status, 1);

        const QStringList after = fixture.bookmarks().projectFileList();
        QStringList missing;
        for (const QString& file : qAsConst(before)) {
            if (!after.contains(file))
                missing.append(file);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

VELMAR_TEST(TestProjectPacking)
#include "tst_projectpacking.moc"
