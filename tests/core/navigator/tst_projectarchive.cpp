#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/extractprojectdialog.h>
#include <navigator/navigatorproject.h>
#include <navigator/projectarchive.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <basic/identifiers.h>
#include <basic/packedstream.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <algorithm>

namespace {

// Every file and folder below the folder, relative to it, sorted.
QStringList listTree(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An archive file around entries made by hand.
QByteArray archiveBytes(
    const QString& baseFolder, qint32 count, const QVector<QPair<QString, QByteArray>>& entries)
{
    QByteArray inner;
    QDataStream stream(&inner, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << baseFolder << count;
    for (const auto& entry : entries)
        stream << entry.first << entry.second;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << basic::compress(inner, 5);
    return bytes;
}

// A saved project "P" in the folder "project" of a temporary folder, with a sibling folder
// that is packed and a file that is not, and a navigator that packs and opens archives.
struct ArchiveFixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};

    ArchiveFixture()
    {
        config.versionMajor = 3;
        config.versionBuild = 17;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new domainGeometry3D::Model(basic::createId()));
        root.writeFile(QStringLiteral("project/P.global/sub/notes.xml"), "<notes/>");
        root.writeFile(QStringLiteral("project/Other.txt"), "not packed");
    }
    ~ArchiveFixture()
    {
        navigator.removeProgress(&progress);
        navigator.closeProject(false);
    }

    QString folder() const { return root.filePath(QStringLiteral("project")); }
    bool save()
    {
        return navigator.saveProjectWait(0, false, false, folder() + QStringLiteral("/P.pfs"));
    }
    // Opens without asking to save the project that is open.
    static model::OpenProjectOptions options()
    {
        model::OpenProjectOptions options;
        options.flags[0] = false;
        return options;
    }
    QString openFile() const { return navigator.getProjectInfo().getFileName(); }
};

} // namespace

class TestProjectArchive : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Packed beside the project folder, unpacked into an empty folder elsewhere and opened
    // from there, with the folder structure it had below the project folder.
    void packUnpackAndReopen()
    {
        ArchiveFixture fixture;
        fixture.navigator.getPackBookmarkModel()->createBookmark(
            QStringLiteral("Shared"), 2, {fixture.folder() + QStringLiteral("/P.pfs")}, {});
        QVERIFY(fixture.save());
        basic::ErrorCode result(5, QStringLiteral("stale"));
        fixture.navigator.compressProject(result, QStringLiteral("P.zra"), QString());
        // Files of domains that this save does not write yet are left out (code 2).
        QVERIFY(result.succeeded());
        const QString archive = fixture.root.filePath(QStringLiteral("P.zra"));
        QVERIFY(QFileInfo(archive).size() > 0);
        QCOMPARE(velmarCore::NavigatorProject::readArchiveProjectVersion(archive),
            QStringLiteral("3.0.0"));

        const QString target = fixture.root.filePath(QStringLiteral("elsewhere/out"));
        const QStringList members = fixture.navigator.uncompressAndOpen(
            archive, target, &fixture.progress, ArchiveFixture::options());
        QCOMPARE(members.first(), fixture.folder());
        QVERIFY(members.contains(fixture.folder() + QStringLiteral("/P.pfs")));
        QCOMPARE(fixture.navigator.packedFiles(), members);
        const QStringList tree = listTree(target);
        for (const QString& name : {QStringLiteral("P.pfs"), QStringLiteral("P.velmar.zrixml"),
                 QStringLiteral("P.ptype.xml"), QStringLiteral("P.global/sub/notes.xml")})
            QVERIFY2(tree.contains(name), qPrintable(name));
        QVERIFY(!tree.contains(QStringLiteral("Other.txt")));
        QCOMPARE(
            readAll(target + QStringLiteral("/P.global/sub/notes.xml")), QByteArray("<notes/>"));
        QCOMPARE(fixture.openFile(), target + QStringLiteral("/P.pfs"));
        // The shared pack bookmark travelled along and names the unpacked files.
        const velmarCore::PackProjectBookmarkModel& bookmarks
            = *fixture.navigator.getPackBookmarkModel();
        QCOMPARE(bookmarks.bookmarkNames(), QStringList {QStringLiteral("Shared")});
        QCOMPARE(bookmarks.bookmarkAt(0)->checkedFiles(),
            QStringList {target + QStringLiteral("/P.pfs")});
        QVERIFY(!bookmarks.isModified());
        QVERIFY(fixture.progress.messages.contains(
            QStringLiteral("Opening Project [%1] ...").arg(target + QStringLiteral("/P.pfs"))));
        QCOMPARE(fixture.progress.messages.last(),
            QStringLiteral("<b>Project [%1] extracted and opened.</b>").arg(archive));
    }

    // The members are the paths as the packing machine stored them; the files land below the
    // chosen folder with the structure they had below the base folder.
    void unpacksAnArchiveMadeElsewhere()
    {
        ArchiveFixture fixture;
        const QString base = QStringLiteral("C:/work/P");
        const QStringList stored {
            base + QStringLiteral("/P.pfs"), base + QStringLiteral("/sub/a.txt")};
        const QString archive = fixture.root.writeFile(QStringLiteral("P.zra"),
            archiveBytes(
                base, 2, {{stored.at(0), "<project version=\"3.0.0\"/>"}, {stored.at(1), "a"}}));
        const QString target = fixture.root.filePath(QStringLiteral("out"));
        const QStringList members = fixture.navigator.uncompressAndOpen(
            archive, target, &fixture.progress, ArchiveFixture::options());
        QCOMPARE(members, QStringList() << base << stored);
        QCOMPARE(readAll(target + QStringLiteral("/sub/a.txt")), QByteArray("a"));
        QCOMPARE(fixture.openFile(), target + QStringLiteral("/P.pfs"));
    }

    // Every kind of file the user may pick unpacks below the target: files outside the
    // project folder land below its "outside-project" folder, under their own path, and never
    // count as the project's data file.
    void packThenUnpackKeepsEveryKindOfEntry()
    {
        testSupport::TempFolder root;
        const QString project = root.filePath(QStringLiteral("project"));
        const QVector<QPair<QString, QByteArray>> inside {{"P.pfs", "<project/>"},
            {"sub/deep/a.txt", "deep"}, {"empty.txt", ""}, {".hidden", "h"},
            {"Grün Plan (2).txt", "umlaut"}};
        QStringList files;
        for (const auto& entry : inside)
            files << root.writeFile(QStringLiteral("project/") + entry.first, entry.second);
        const QString outside = root.writeFile(QStringLiteral("shared/plan.pdf"), "plan");
        const QString outsideProject = root.writeFile(QStringLiteral("shared/P.pfs"), "other");
        files << outside << outsideProject << project + QStringLiteral("/../shared/via-parent.txt");
        root.writeFile(QStringLiteral("shared/via-parent.txt"), "parent");
        files = velmarCore::ProjectArchive::absoluteFiles(files, project);

        const QString archive = root.filePath(QStringLiteral("P.zra"));
        QCOMPARE(velmarCore::ProjectArchive::pack(
                     archive, project + QStringLiteral("/P.pfs"), files, nullptr)
                     .code,
            1);
        const QString target = root.filePath(QStringLiteral("out"));
        const velmarCore::ProjectArchive::Unpacked unpacked
            = velmarCore::ProjectArchive::unpack(archive, target, nullptr);

        QCOMPARE(unpacked.result.code, 1);
        QCOMPARE(unpacked.projectDataFile, target + QStringLiteral("/P.pfs"));
        for (const auto& entry : inside)
            QCOMPARE(readAll(target + QLatin1Char('/') + entry.first), entry.second);
        const QString below = target + QStringLiteral("/outside-project");
        QCOMPARE(readAll(below + outside), QByteArray("plan"));
        QCOMPARE(readAll(below + outsideProject), QByteArray("other"));
        QCOMPARE(readAll(below + root.filePath(QStringLiteral("shared/via-parent.txt"))),
            QByteArray("parent"));
        QCOMPARE(listTree(root.filePath(QStringLiteral("shared"))),
            QStringList({"P.pfs", "plan.pdf", "via-parent.txt"}));
    }

    void unpackingNeedsTheFreeSpace_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<int>("code");
        QTest::newRow("one byte short") << qint64(1099) << -5;
        QTest::newRow("just enough") << qint64(1100) << 1;
        QTest::newRow("unknown") << qint64(-1) << 1;
    }
    // An archive whose files would not fit on the disk is refused before anything is written.
    void unpackingNeedsTheFreeSpace()
    {
        QFETCH(qint64, free);
        QFETCH(int, code);
        testSupport::TempFolder root;
        const QString base = QStringLiteral("/work/P");
        const QString archive = root.writeFile(QStringLiteral("P.zra"),
            archiveBytes(base, 2,
                {{base + QStringLiteral("/P.pfs"), QByteArray(100, 'p')},
                    {base + QStringLiteral("/sub/big.bin"), QByteArray(1000, 'b')}}));
        QString asked;
        basic::ZipUnzip::setFreeSpaceFunction([free, &asked](const QString& folder) {
            asked = folder;
            return free;
        });
        const QString target = root.filePath(QStringLiteral("new/out"));
        const velmarCore::ProjectArchive::Unpacked unpacked
            = velmarCore::ProjectArchive::unpack(archive, target, nullptr);

        QCOMPARE(unpacked.result.code, code);
        QCOMPARE(asked, root.path());
        QCOMPARE(QFileInfo::exists(root.filePath(QStringLiteral("new"))), code == 1);
        if (code == 1)
            QCOMPARE(readAll(target + QStringLiteral("/sub/big.bin")).size(), 1000);
    }

    void packsTheCheckedFilesOfABookmark()
    {
        ArchiveFixture fixture;
        QVERIFY(fixture.save());
        fixture.navigator.getPackBookmarkModel()->createBookmark(QStringLiteral("Data only"), 2,
            {QStringLiteral("P.pfs"), QStringLiteral("missing.txt")}, {});
        basic::ErrorCode result;
        const QString archive = fixture.root.filePath(QStringLiteral("parts/data.zra"));
        QVERIFY(QDir().mkpath(fixture.root.filePath(QStringLiteral("parts"))));
        fixture.navigator.compressProject(result, archive, QStringLiteral("Data only"));
        QCOMPARE(result.code, 2);
        QCOMPARE(result.message(),
            QStringLiteral("Some files were omitted because they could not be found."));
        basic::PackedArchive packed;
        QCOMPARE(basic::ZipUnzip::readPackedFiles(archive, packed).code, 1);
        QCOMPARE(packed.files.size(), 1);
        QCOMPARE(packed.files.first().path, fixture.folder() + QStringLiteral("/P.pfs"));

        // A name that no bookmark has packs the whole project.
        fixture.navigator.compressProject(result, archive, QStringLiteral("Nothing"));
        QVERIFY(result.succeeded());
        QCOMPARE(basic::ZipUnzip::readPackedFiles(archive, packed).code, 1);
        QVERIFY(packed.files.size() > 3);
    }

    void refusesWithoutAProjectFile()
    {
        ArchiveFixture fixture;
        basic::ErrorCode result;
        fixture.navigator.compressProject(result, QStringLiteral("P.zra"), QString());
        QVERIFY(result.failed());
        QCOMPARE(listTree(fixture.root.path()).filter(QStringLiteral(".zra")), QStringList());
    }

    void damagedArchivesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        const QString base = QStringLiteral("/work/P");
        const QByteArray project = "<project version=\"3.0.0.17\"/>";
        const QByteArray whole = archiveBytes(base, 2,
            {{base + QStringLiteral("/P.pfs"), project},
                {base + QStringLiteral("/P.vp.xml"), QByteArray(4000, 'v')}});
        QTest::newRow("not an archive") << QByteArray("PK\x03\x04 plain text") << "extracting";
        QTest::newRow("truncated") << whole.left(whole.size() / 2) << "extracting";
        QTest::newRow("huge length")
            << QByteArray("\x7f\xff\xff\xf0\x00\x00\x00\x10", 8) << "extracting";
        // A good project data file first: nothing of it may be left to open as if whole.
        for (const QString& entry : {QStringLiteral("/work/P/../x.txt"),
                 QStringLiteral("/abs/x.txt"), QStringLiteral("/work/P/sub/../../../x.txt")})
            QTest::newRow(qPrintable(entry))
                << archiveBytes(base, 2, {{base + QStringLiteral("/P.pfs"), project}, {entry, "x"}})
                << "outside";
    }
    void damagedArchivesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        ArchiveFixture fixture;
        const QString archive = fixture.root.writeFile(QStringLiteral("in/bad.zra"), bytes);
        const QString target = fixture.root.filePath(QStringLiteral("out/target"));
        QVERIFY(
            fixture.navigator
                .uncompressAndOpen(archive, target, &fixture.progress, ArchiveFixture::options())
                .isEmpty());
        QVERIFY(fixture.navigator.packedFiles().isEmpty());
        QCOMPARE(fixture.progress.messages.last(),
            QStringLiteral("Error extracting file [%1]").arg(archive));
        QVERIFY(fixture.progress.messages.join(QLatin1Char('\n')).contains(line));
        QVERIFY(!QFileInfo::exists(fixture.root.filePath(QStringLiteral("out"))));
        QVERIFY(!QFileInfo::exists(fixture.root.filePath(QStringLiteral("x.txt"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/abs/x.txt")));
        QVERIFY(fixture.openFile().isEmpty());
    }

    void missingArchive()
    {
        ArchiveFixture fixture;
        const QString archive = fixture.root.filePath(QStringLiteral("none.zra"));
        QVERIFY(fixture.navigator
                    .uncompressAndOpen(archive, fixture.root.filePath(QStringLiteral("out")),
                        &fixture.progress, ArchiveFixture::options())
                    .isEmpty());
        QCOMPARE(fixture.progress.messages,
            QStringList {QStringLiteral("Error opening file [%1]").arg(archive)});
        QCOMPARE(velmarCore::NavigatorProject::readArchiveProjectVersion(archive), QString());
    }

    // Opening a ".zra" runs the extraction dialog, whose extraction opens the unpacked project.
    void openingAnArchiveRunsTheDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("code");
        QTest::newRow("extracted") << true << QStringLiteral("chosen") << false << 1;
        QTest::newRow("cancelled") << false << QString() << false << -2;
        QTest::newRow("refused entry") << true << QString() << true << -8;
    }
    void openingAnArchiveRunsTheDialog()
    {
        QFETCH(bool, accept);
        QFETCH(QString, chosen);
        QFETCH(bool, damaged);
        QFETCH(int, code);
        ArchiveFixture fixture;
        QVERIFY(fixture.save());
        basic::ErrorCode result;
        fixture.navigator.compressProject(result, QStringLiteral("P.zra"), QString());
        fixture.navigator.closeProject(false);
        QString archive = fixture.root.filePath(QStringLiteral("P.zra"));
        if (damaged) {
            basic::PackedArchive packed;
            QCOMPARE(basic::ZipUnzip::readPackedFiles(archive, packed).code, 1);
            const auto pfs = std::find_if(packed.files.cbegin(), packed.files.cend(),
                [](const basic::PackedFile& file) { return file.path.endsWith(".pfs"); });
            QVERIFY(pfs != packed.files.cend());
            archive = fixture.root.writeFile(QStringLiteral("bad/P.zra"),
                archiveBytes(packed.baseFolder, 2,
                    {{pfs->path, pfs->contents},
                        {packed.baseFolder + QStringLiteral("/../escape.txt"), "x"}}));
        }
        if (chosen.isEmpty())
            fixture.prompts.enqueue(accept);
        else
            fixture.prompts.enqueue(QVariantMap {
                {QStringLiteral("lineEditOutputDirectory"), fixture.root.filePath(chosen)}});

        const basic::ErrorCode opened
            = fixture.navigator.readProjectFile(archive, ArchiveFixture::options());
        QCOMPARE(opened.code, code);
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Extract Project")});
        if (code == 1) {
            QCOMPARE(fixture.openFile(), fixture.root.filePath(chosen + QStringLiteral("/P.pfs")));
        } else {
            QVERIFY(fixture.openFile().isEmpty());
            QVERIFY(!QFileInfo::exists(QFileInfo(archive).absolutePath() + QStringLiteral("/P")));
            QVERIFY(!QFileInfo::exists(fixture.root.filePath(QStringLiteral("escape.txt"))));
        }
        if (code == -8)
            QCOMPARE(opened.message(), QStringLiteral("Error extracting project from ZRA"));
    }

    void extractDialogStates()
    {
        ArchiveFixture fixture;
        velmarCoreGui::ExtractProjectDialog dialog(&fixture.navigator, nullptr, Qt::Dialog);
        const QString archive = fixture.root.filePath(QStringLiteral("a/Tower.old.zra"));
        dialog.setProjectArchive(archive);
        QCOMPARE(dialog.outputDirectory(), fixture.root.filePath(QStringLiteral("a/Tower.old")));
        auto* close = dialog.findChild<QPushButton*>(QStringLiteral("pushButtonCancel"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("pushButtonOK"));
        close->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // A failed extraction ends the dialog as rejected, with the report shown.
        dialog.setResult(QDialog::Accepted);
        ok->click();
        QVERIFY(dialog.isExtractionStarted());
        QVERIFY(!dialog.isExtractionSucceeded());
        QVERIFY(!ok->isEnabled());
        QCOMPARE(close->text(), QStringLiteral("Close"));
        close->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.findChild<QTextBrowser*>()->toPlainText().contains(
            QStringLiteral("Error opening file [%1]").arg(archive)));

        // A second archive starts over; an emptied folder starts nothing.
        dialog.setProjectArchive(archive);
        QCOMPARE(close->text(), QStringLiteral("Cancel"));
        QVERIFY(dialog.findChild<QTextBrowser*>()->toPlainText().isEmpty());
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEditOutputDirectory"))->clear();
        ok->click();
        QVERIFY(!dialog.isExtractionStarted());
        QVERIFY(ok->isEnabled());
    }
};

VELMAR_TEST(TestProjectArchive)
#include "tst_projectarchive.moc"
