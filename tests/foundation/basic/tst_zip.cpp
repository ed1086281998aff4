/*
 * Tests packing and extracting zip archives, handing a mail over to another program, and making
 * and removing private folders, mostly against real files in a temporary folder that each test
 * creates for itself. The zip tests build odd archives directly with QuaZip, run the basic
 * functions on them, and compare the returned list, the messages and the resulting folder tree.
 * The mail tests put a recording launcher in place of a real start, so no mail program runs. A few
 * tests change state of the whole process (TMPDIR, the umask, the free-space function) and put it
 * back before they end, since later tests run in the same process.
 */
#include <basic/email.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/packedstream.h>
#include <basic/progress.h>
#include <basic/tempdirectory.h>
#include <basic/zip.h>

#include <testSupport/childprocess.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link reports its own mode and not that of the folder it leads to. The mask
// drops the file type but keeps the sticky, setuid and setgid bits: 0040700 gives 0700 and 0041777
// gives 01777. A path that cannot be read gives 0, so comparing with a nonzero mode also proves
// that the path exists.
mode_t modeOf(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                      : mode_t(0);
}

// Collects the messages in the order they arrive and drops the progress numbers, so a test can
// compare the exact list of lines with what it expects.
class LineSink : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines.append(text); }

    QStringList lines;
};

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array. Comparing with known text therefore fails clearly when the file is absent.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Everything below a folder, hidden entries included, as relative paths.
QStringList listTree(const QString& folder)
{
    QStringList entries;
    // QDir::System makes dangling links show up as well. Without FollowSymlinks the iterator names
    // a link to a folder but does not enter it, which linkInTheTargetFolderIsNotFollowed relies on
    // when it expects "link" as the only entry.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, so the list is sorted to make two trees, or a tree and a
    // literal list, comparable.
    entries.sort();
    return entries;
}

// Archives made on Unix keep the file mode in the upper 16 bits of the external attributes.
// 0120777 is a symbolic link (type 0120000) with all permissions, and the shift gives 0xA1FF0000.
constexpr quint32 symlinkAttributes = 0120777u << 16;

// One entry for writeZip. It stays an aggregate so that tests can list entries in braces and leave
// out trailing fields: without attributes the entry carries no Unix mode, and without a method it
// is deflated. Method 0 stores the data unchanged.
struct ZipEntry
{
    QString name;
    QByteArray data;
    quint32 externalAttr = 0;
    int method = Z_DEFLATED;
};

// Writes an archive entry by entry, with names exactly as given: this is how hostile archives
// are made.
void writeZip(const QString& path, const QVector<ZipEntry>& entries)
{
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const ZipEntry& entry : entries) {
        QuaZipNewInfo info(entry.name);
        info.externalAttr = entry.externalAttr;
        QuaZipFile file(&zip);
        // Only one entry of a zip can be open for writing at a time, so each is opened, written
        // and closed before the next one starts.
        QVERIFY(file.open(QIODevice::WriteOnly, info, nullptr, 0, entry.method));
        QCOMPARE(file.write(entry.data), qint64(entry.data.size()));
        file.close();
    }
    zip.close();
    // The central directory is written by close, so the error is read only after it. An archive
    // that could not be finished would otherwise make a later refusal look like the behaviour
    // under test.
    QCOMPARE(zip.getZipError(), ZIP_OK);
}

// Reads the names with QuaZip itself, not with basic::zipFileList, so that a test can confirm what
// the archive holds independently of the code it is testing.
QStringList entryNames(const QString& archive)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return {QStringLiteral("<unreadable>")};
    QStringList names;
    // goToFirstFile returns false for an archive without entries, so the loop body is skipped and
    // the list stays empty. An archive that will not open gives a marker instead, which keeps the
    // two cases apart.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile())
        names.append(zip.getCurrentFileName());
    return names;
}

} // namespace

class TestZip : public QObject
{
    Q_OBJECT

private:
    // Builds the tree that several packing tests share and returns its path. It mixes an empty
    // file, nested folders, names outside ASCII, hidden entries and an empty folder. The expected
    // lists in those tests follow from it, so a change here has to be carried over to them.
    static QString makeTree(const testSupport::TempFolder& temp)
    {
        temp.writeFile(QStringLiteral("tree/a.txt"), "alpha");
        temp.writeFile(QStringLiteral("tree/empty.dat"), QByteArray());
        // The length 4 is given because the data starts with a zero byte, at which a plain C
        // string would end. Repeated 3000 times it makes 12000 bytes.
        temp.writeFile(QStringLiteral("tree/sub/b.bin"), QByteArray("\0\1\2\3", 4).repeated(3000));
        temp.writeFile(QStringLiteral("tree/sub/deeper/c.txt"), "gamma");
        temp.writeFile(QStringLiteral("tree/Grüße/ß €.txt"), "umlaut");
        temp.writeFile(QStringLiteral("tree/.hidden"), "h");
        temp.writeFile(QStringLiteral("tree/.hiddendir/x.txt"), "x");
        // No file lies in this folder, so it has to be made by itself. It shows whether packing
        // keeps folders that hold nothing.
        QDir().mkpath(temp.filePath(QStringLiteral("tree/emptysub")));
        return temp.filePath(QStringLiteral("tree"));
    }

private slots:
    void folderRoundTrip()
    {
        testSupport::TempFolder temp;
        const QString tree = makeTree(temp);
        // The folder "zips" has not been made by the test, so packing has to create the archive's
        // parent folder too.
        const QString archive = temp.filePath(QStringLiteral("zips/tree.zip"));
        LineSink packing;
        QVERIFY(basic::compressFolderToZip(tree, archive, &packing, true));

        // The order is part of the check: within a folder, subfolders with their content come
        // before files, so "sub/deeper/c.txt" stands before "sub/b.bin" and "a.txt" comes near the
        // end. Folders have entries of their own ending in "/", and the hidden names are absent.
        const QStringList names {QStringLiteral("Grüße/"), QStringLiteral("Grüße/ß €.txt"),
            QStringLiteral("emptysub/"), QStringLiteral("sub/"), QStringLiteral("sub/deeper/"),
            QStringLiteral("sub/deeper/c.txt"), QStringLiteral("sub/b.bin"),
            QStringLiteral("a.txt"), QStringLiteral("empty.dat")};
        QCOMPARE(basic::zipFileList(archive), names);
        // Packing reports files only, by bare name: nine entries give five lines. Extraction,
        // checked further down, reports every entry with its whole name, folders included.
        QCOMPARE(packing.lines,
            QStringList({QStringLiteral("Compressing file [ß €.txt]"),
                QStringLiteral("Compressing file [c.txt]"),
                QStringLiteral("Compressing file [b.bin]"),
                QStringLiteral("Compressing file [a.txt]"),
                QStringLiteral("Compressing file [empty.dat]")}));

        const QString target = temp.filePath(QStringLiteral("new/target"));
        LineSink unpacking;
        const QStringList written = basic::extractZip(archive, target, &unpacking);
        QStringList expected;
        QStringList expectedLines;
        for (const QString& name : names) {
            // cleanPath drops the trailing "/" of folder entries, because the returned paths come
            // without it: "emptysub/" is expected as ".../new/target/emptysub".
            expected.append(QDir::cleanPath(target + QLatin1Char('/') + name));
            expectedLines.append(QStringLiteral("Extracting file [%1]").arg(name));
        }
        QCOMPARE(written, expected);
        QCOMPARE(unpacking.lines, expectedLines);

        // Packing skips hidden entries, so they are taken out of the source listing before it is
        // compared. removeAll matches whole strings, so the file below the hidden folder needs a
        // call of its own.
        QStringList visible = listTree(tree);
        visible.removeAll(QStringLiteral(".hidden"));
        visible.removeAll(QStringLiteral(".hiddendir"));
        visible.removeAll(QStringLiteral(".hiddendir/x.txt"));
        QCOMPARE(listTree(target), visible);
        for (const QString& entry : qAsConst(visible)) {
            // The listing holds folders too. For those, contents would give the same marker on
            // both sides and prove nothing, so only files are compared.
            if (QFileInfo(tree + QLatin1Char('/') + entry).isFile())
                QCOMPARE(contents(target + QLatin1Char('/') + entry),
                    contents(tree + QLatin1Char('/') + entry));
        }
    }

    void nonRecursiveTakesTopFilesOnly()
    {
        testSupport::TempFolder temp;
        const QString tree = makeTree(temp);
        const QString archive = temp.filePath(QStringLiteral("top.zip"));
        QVERIFY(basic::compressFolderToZip(tree, archive, nullptr, false));
        // Without recursion the subfolders are not even listed as empty entries, and ".hidden" is
        // left out although it lies at the top level.
        QCOMPARE(basic::zipFileList(archive),
            QStringList({QStringLiteral("a.txt"), QStringLiteral("empty.dat")}));
    }

    void archiveInsideTheFolderIsNotPacked()
    {
        testSupport::TempFolder temp;
        const QString tree = makeTree(temp);
        const QString archive = tree + QStringLiteral("/self.zip");
        QVERIFY(basic::compressFolderToZip(tree, archive, nullptr, false));
        // The second run starts with the first run's self.zip already lying in the folder, so an
        // archive found among the files must be left out just like one that is being created.
        QVERIFY(basic::compressFolderToZip(tree, archive, nullptr, false));
        QCOMPARE(basic::zipFileList(archive),
            QStringList({QStringLiteral("a.txt"), QStringLiteral("empty.dat")}));
    }

    void emptyFolderGivesAnArchiveWithoutEntries()
    {
        testSupport::TempFolder temp;
        const QString folder = temp.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(folder));
        const QString archive = temp.filePath(QStringLiteral("empty.zip"));
        QVERIFY(basic::compressFolderToZip(folder, archive, nullptr, true));
        // Even an archive without entries ends with a directory record, so its file is not empty.
        // zipFileList also returns an empty list for a missing archive, so the size check is what
        // shows that a file was written.
        QVERIFY(QFileInfo(archive).size() > 0);
        QVERIFY(basic::zipFileList(archive).isEmpty());
        QVERIFY(
            basic::extractZip(archive, temp.filePath(QStringLiteral("out")), nullptr).isEmpty());
        // Extracting nothing must not leave a target folder behind.
        QVERIFY(!QFileInfo::exists(temp.filePath(QStringLiteral("out"))));
    }

    void missingFolderOrArchive()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.writeFile(QStringLiteral("old.zip"), "old");
        QVERIFY(!basic::compressFolderToZip(
            temp.filePath(QStringLiteral("none")), archive, nullptr, true));
        // The source folder is missing, so packing fails, and it must do so before it touches the
        // file already standing at the archive's path.
        QCOMPARE(contents(archive), QByteArray("old"));

        QVERIFY(basic::zipFileList(temp.filePath(QStringLiteral("none.zip"))).isEmpty());
        QVERIFY(basic::extractZip(QString(), temp.path(), nullptr).isEmpty());
        // The file holds only the text "old" and is no zip archive. Extraction gives an empty list
        // and makes no target folder.
        QVERIFY(
            basic::extractZip(archive, temp.filePath(QStringLiteral("out")), nullptr).isEmpty());
        QVERIFY(!QFileInfo::exists(temp.filePath(QStringLiteral("out"))));
    }

    void hostileEntriesAreRefused_data()
    {
        QTest::addColumn<ZipEntry>("entry");
        QTest::newRow("parent") << ZipEntry {QStringLiteral("../x"), "escaped"};
        // The path goes down one folder and up two, so it ends at "../x", outside the target,
        // although it starts with a harmless name. Looking only at the beginning of the name would
        // miss it.
        QTest::newRow("parent inside path") << ZipEntry {QStringLiteral("good/../../x"), "escaped"};
        QTest::newRow("absolute") << ZipEntry {QStringLiteral("/tmp/x"), "escaped"};
        // The name itself is harmless here. The attributes alone make this entry a link, and its
        // data is the path the link would point to.
        QTest::newRow("symlink") << ZipEntry {QStringLiteral("x"), "/etc", symlinkAttributes};
    }

    // The good entries before the hostile one are not written either; the target folder,
    // made for the extraction, is gone again.
    void hostileEntriesAreRefused()
    {
        QFETCH(ZipEntry, entry);
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("evil.zip"));
        writeZip(archive,
            {{QStringLiteral("good/"), QByteArray()},
                {QStringLiteral("good/a.txt"), QByteArray("good")}, entry});
        // Confirms that the writer kept the name as given. Had it been tidied up, the extraction
        // below would be tested with a different entry from the one meant.
        QCOMPARE(entryNames(archive).last(), entry.name);

        QVERIFY(basic::extractZip(archive, temp.filePath(QStringLiteral("new/target")), nullptr)
                    .isEmpty());
        // The whole temporary folder is listed, not just the target. For "../x" the file would
        // land at "new/x", and a leftover "new" or "new/target" would show up as well.
        QCOMPARE(listTree(temp.path()), QStringList {QStringLiteral("evil.zip")});
    }

    void linkInTheTargetFolderIsNotFollowed()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("evil.zip"));
        writeZip(archive,
            {{QStringLiteral("a.txt"), QByteArray("good")},
                {QStringLiteral("link/x"), QByteArray("escaped")}});
        const QString outside = temp.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        const QString target = temp.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        // The entry name "link/x" stays inside the target as text and leaves it only through this
        // link on disk, so checking names alone would not catch it.
        QVERIFY(QFile::link(outside, target + QStringLiteral("/link")));

        QVERIFY(basic::extractZip(archive, target, nullptr).isEmpty());
        // "a.txt" comes first in the archive and is valid, yet it must not remain. The link was
        // there before the extraction, so it stays.
        QCOMPARE(listTree(target), QStringList {QStringLiteral("link")});
        QVERIFY(listTree(outside).isEmpty());
    }

    // An entry whose data fails its check takes back what the archive wrote before it, and
    // leaves the files that were there already.
    void damagedEntryRollsBack()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("damaged.zip"));
        const QByteArray marker("stored data to be damaged");
        // The second entry is stored with method 0 so that the marker stands in the archive byte
        // for byte and can be found. The damage lies in the second entry so that the first one is
        // good and there is something to take back.
        writeZip(archive,
            {{QStringLiteral("a.txt"), QByteArray("alpha")},
                {QStringLiteral("sub/deeper/b.txt"), marker, 0, 0}});
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const int at = bytes.indexOf(marker);
        QVERIFY(at > 0);
        // Turning "s" into "S" keeps every length and offset valid, so the archive still opens and
        // only the checksum of this entry is wrong.
        bytes[at] = 'S';
        // readAll left the position at the end of the file. Without the seek the changed bytes
        // would be appended and the original archive would remain in front of them.
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();

        // The first entry replaces a file that was there before; the failed extraction puts
        // that file back as it was.
        const QString target = temp.filePath(QStringLiteral("target"));
        temp.writeFile(QStringLiteral("target/keep.txt"), "keep");
        temp.writeFile(QStringLiteral("target/a.txt"), "older a");
        QVERIFY(basic::extractZip(archive, target, nullptr).isEmpty());
        // Neither "sub" nor "sub/deeper" is listed, so folders made for the failed entry are
        // removed too, not only files.
        QCOMPARE(
            listTree(target), QStringList({QStringLiteral("a.txt"), QStringLiteral("keep.txt")}));
        QCOMPARE(contents(target + QStringLiteral("/a.txt")), QByteArray("older a"));
    }

    // What the entries state they unpack to is held against the free space and against a
    // multiple of the archive's size before anything is written.
    void unpackingIsBounded_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("unpacked");
        QTest::newRow("fits") << qint64(1) << 1000 << true;
        QTest::newRow("more than the free space") << qint64(0) << 1000 << false;
        // The size is one byte above basic::minimumUnpackAllowance, and "a.txt" adds five more.
        // The zeros deflate to very little, so the archive itself stays small.
        QTest::newRow("more than an archive of its size may hold")
            << qint64(-1) << int(basic::minimumUnpackAllowance + 1) << false;
    }
    void unpackingIsBounded()
    {
        QFETCH(qint64, free);
        QFETCH(int, size);
        QFETCH(bool, unpacked);
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("bomb.zip"));
        writeZip(archive,
            {{QStringLiteral("a.txt"), QByteArray("alpha")},
                {QStringLiteral("zeros.bin"), QByteArray(size, '\0')}});
        // 1: room for exactly what the archive needs.
        const qint64 room = free == 1 ? size + 5 : free;
        basic::ZipUnzip::setFreeSpaceFunction([room](const QString&) { return room; });
        const QString target = temp.filePath(QStringLiteral("target"));
        QCOMPARE(basic::extractZip(archive, target, nullptr).size(), unpacked ? 2 : 0);
        // A refused archive must not even create the target folder, which shows that the check
        // comes before the first write.
        QCOMPARE(QFileInfo::exists(target), unpacked);
        // The function is static state of ZipUnzip and not tied to this test, so it is cleared for
        // the rows and tests that follow.
        basic::ZipUnzip::setFreeSpaceFunction(nullptr);
    }

    // An entry that inflates far beyond the memory unpacking may take goes to its file in
    // pieces.
    void largeEntryIsStreamedToItsFile()
    {
        testSupport::TempFolder temp;
        // 128 MiB, or 134217728 bytes. The check below wants the archive under a hundredth of
        // that, about 1.3 MiB, so that a rise in memory can come only from the unpacked data.
        const qint64 entrySize = qint64(128) << 20;
        const QString archive = temp.filePath(QStringLiteral("large.zip"));
        writeZip(archive, {{QStringLiteral("zeros.bin"), QByteArray(int(entrySize), '\0')}});
        QVERIFY(QFileInfo(archive).size() < entrySize / 100);
        const QString target = temp.filePath(QStringLiteral("target"));
        // The parent has already held all 128 MiB to build the archive, so its own peak would say
        // nothing about unpacking. The child runs the extraction and the rise is counted in MiB;
        // -2 means that it could not be measured, and other negative values count as a failed
        // extraction.
        const int rise = testSupport::peakMemoryRiseInChild(
            [&] { return basic::extractZip(archive, target, nullptr).size() == 1; });
        if (rise == -2)
            QSKIP("The peak resident size cannot be reset here.");
        QVERIFY2(rise >= 0, "the archive was not unpacked");
        // The limit of 32 MiB is a quarter of the entry, so holding the entry in memory as a whole
        // would exceed it clearly.
        QVERIFY2(rise < 32, qPrintable(QStringLiteral("peak memory rose by %1 MiB").arg(rise)));
        QCOMPARE(QFileInfo(target + QStringLiteral("/zeros.bin")).size(), entrySize);
    }

    void singleEntries()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("single.zip"));
        writeZip(archive,
            {{QStringLiteral("dir/"), QByteArray()}, {QStringLiteral("dir/b.txt"), "beta"},
                {QStringLiteral("link"), "/etc/passwd", symlinkAttributes}});

        // The folder "out" does not exist yet, so extracting a single entry also has to make the
        // parent folder of its destination.
        const QString destination = temp.filePath(QStringLiteral("out/copy.txt"));
        QVERIFY(basic::extractZipFile(archive, QStringLiteral("dir/b.txt"), destination));
        QCOMPARE(contents(destination), QByteArray("beta"));
        QVERIFY(!basic::extractZipFile(archive, QStringLiteral("none.txt"), destination));
        QVERIFY(!basic::extractZipFile(
            archive, QStringLiteral("link"), temp.filePath(QStringLiteral("link"))));
        // QFileInfo::exists follows links and is false for a dangling one, so it could miss a link
        // that was created. isSymLink looks at the path itself, and the two checks together show
        // that nothing stands there.
        QVERIFY(!QFileInfo(temp.filePath(QStringLiteral("link"))).isSymLink());
        QVERIFY(!QFileInfo::exists(temp.filePath(QStringLiteral("link"))));

        QuaZip zip(archive);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        // extractZipEntry is given no entry name and works on the archive's current entry, so the
        // position has to be set first. The first entry is "dir/", which is why the result is a
        // folder.
        QVERIFY(zip.goToFirstFile());
        const QString folder = temp.filePath(QStringLiteral("made/dir/"));
        QVERIFY(basic::extractZipEntry(&zip, QString(), folder));
        QVERIFY(QFileInfo(folder).isDir());
        // The archive is open for reading, so adding a file to it must be reported as a failure.
        QVERIFY(!basic::compressFileToZip(&zip, destination, QStringLiteral("added.txt")));
    }

    void removeFilesReportsEveryFailure()
    {
        testSupport::TempFolder temp;
        const QString a = temp.writeFile(QStringLiteral("a"), "a");
        const QString b = temp.writeFile(QStringLiteral("b"), "b");
        // The missing file stands first on purpose: the call returns false, yet "a" and "b" behind
        // it must still be removed. An empty list counts as success.
        QVERIFY(!basic::removeFiles({temp.filePath(QStringLiteral("none")), a, b}));
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(!QFileInfo::exists(b));
        QVERIFY(basic::removeFiles({}));
    }

    void bcfVersions()
    {
        QCOMPARE(basic::bcfVersionCode(QStringLiteral("1.0")), 10);
        QCOMPARE(basic::bcfVersionCode(QStringLiteral("2.0")), 20);
        QCOMPARE(basic::bcfVersionCode(QStringLiteral("2.1")), 21);
        // An unknown version gives code 0, and bcfSuffix treats 0 like version 2.0 and returns
        // "bcfzip".
        QCOMPARE(basic::bcfVersionCode(QStringLiteral("2.2")), 0);
        QCOMPARE(basic::bcfSuffix(21), QStringLiteral("bcf"));
        QCOMPARE(basic::bcfSuffix(20), QStringLiteral("bcfzip"));
        QCOMPARE(basic::bcfSuffix(0), QStringLiteral("bcfzip"));

        testSupport::TempFolder temp;
        const QString path = temp.filePath(QStringLiteral("bcf.version"));
        // Version 1.0 has no version file, so the call succeeds and writes nothing. Code 0 also
        // writes nothing but fails, so the return value is the only difference between the two.
        QVERIFY(basic::writeBcfVersionFile(path, 10));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!basic::writeBcfVersionFile(path, basic::bcfVersionCode(QStringLiteral("2.2"))));
        QVERIFY(!QFileInfo::exists(path));

        // Both passes write to the same path, so the second one also checks that an existing file
        // is replaced and not appended to.
        for (const QString& version : {QStringLiteral("2.0"), QStringLiteral("2.1")}) {
            QVERIFY(basic::writeBcfVersionFile(path, basic::bcfVersionCode(version)));
            QXmlStreamReader reader(contents(path));
            QVERIFY(reader.readNextStartElement());
            QCOMPARE(reader.name().toString(), QStringLiteral("Version"));
            QCOMPARE(reader.attributes().value(QStringLiteral("VersionId")).toString(), version);
            // The attribute is looked up by its namespace, so the check holds whatever prefix the
            // file uses for it.
            QCOMPARE(reader.attributes()
                         .value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                             QStringLiteral("noNamespaceSchemaLocation"))
                         .toString(),
                QStringLiteral("version.xsd"));
            QVERIFY(reader.readNextStartElement());
            QCOMPARE(reader.name().toString(), QStringLiteral("DetailedVersion"));
            QCOMPARE(reader.readElementText(), version);
            QVERIFY(!reader.hasError());
        }
    }
};

// Lets ZipEntry be a column type for QTest::addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(ZipEntry)

namespace {

// Records what the mail hand-off would start.
struct LaunchRecord
{
    int calls = 0;
    QString program;
    QStringList arguments;
    bool starts = true;

    // The returned function holds a pointer to this record, so the record must stay in place and
    // alive while mails are sent. It reads "starts" at each call, which lets a test change the
    // answer after the launcher has been set.
    basic::Email::Launcher launcher()
    {
        return [this](const QString& startedProgram, const QStringList& startedArguments) {
            ++calls;
            program = startedProgram;
            arguments = startedArguments;
            return starts;
        };
    }
};

} // namespace

class TestEmail : public QObject
{
    Q_OBJECT

private slots:
    // Values go in as they are: a subject holding a placeholder, quotes or a command stays one
    // piece of one argument.
    void templateIsExpandedLiterally()
    {
        testSupport::TempFolder temp;
        const QString attachment = temp.writeFile(QStringLiteral("notes.nts"), "n");
        basic::Email email;
        LaunchRecord record;
        email.setLauncher(record.launcher());
        // The subject contains $BODY and the body contains $TO. If inserted values were searched
        // again, these would be replaced as well, and the comparisons below would fail.
        email.setMessage(QStringLiteral("ann@example.com"),
            QStringLiteral("Report $BODY \"x\"; rm -rf ~"), QStringLiteral("Body for $TO"));
        email.setProgram(QStringLiteral("/usr/bin/mailer"));
        // The list covers no placeholder, several in one argument, two in a row without a gap, a
        // date, and text that only looks like a placeholder. Names are case-sensitive, so "$to"
        // stays as it is, and so does the unknown "$UNKNOWN".
        email.setArguments({QStringLiteral("-compose"),
            QStringLiteral("to='$TO',subject='$SUBJECT',attachment='$TMPFILE'"),
            QStringLiteral("$BODY$BODY"), QStringLiteral("--date=$DATE"),
            QStringLiteral("$to $UNKNOWN")});

        int result = 0;
        email.sendViaTemplate(attachment, result);
        QCOMPARE(result, 1);
        QCOMPARE(record.program, QStringLiteral("/usr/bin/mailer"));
        // Five templates give five arguments. The blanks and quotes in the subject do not split
        // its argument.
        QCOMPARE(record.arguments.size(), 5);
        QCOMPARE(record.arguments.at(0), QStringLiteral("-compose"));
        QCOMPARE(record.arguments.at(1),
            QStringLiteral("to='ann@example.com',subject='Report $BODY \"x\"; rm -rf ~',"
                           "attachment='%1'")
                .arg(attachment));
        QCOMPARE(record.arguments.at(2), QStringLiteral("Body for $TOBody for $TO"));
        QVERIFY(record.arguments.at(3).startsWith(QStringLiteral("--date=")));
        // "--date=" has 7 characters, so mid(7) leaves the bare date, which must parse as ISO
        // 8601. Its value changes with each run and cannot be compared literally.
        QVERIFY(QDateTime::fromString(record.arguments.at(3).mid(7), Qt::ISODate).isValid());
        QCOMPARE(record.arguments.at(4), QStringLiteral("$to $UNKNOWN"));
    }

    void attachmentAndLaunchResults()
    {
        basic::Email email;
        LaunchRecord record;
        email.setLauncher(record.launcher());
        email.setProgram(QStringLiteral("mailer"));
        email.setArguments({QStringLiteral("--attach=$TMPFILE")});

        int result = 0;
        // A missing attachment gives -2 and is noticed before anything starts, hence zero calls.
        // An empty path means no attachment: $TMPFILE becomes empty and the mail still goes out.
        email.sendViaTemplate(QStringLiteral("/no/such/file.nts"), result);
        QCOMPARE(result, -2);
        QCOMPARE(record.calls, 0);

        email.sendViaTemplate(QString(), result);
        QCOMPARE(result, 1);
        QCOMPARE(record.arguments, QStringList {QStringLiteral("--attach=")});

        record.starts = false;
        email.sendViaTemplate(QString(), result);
        // A program that does not start gives -1. The attempt itself still counts, so there are
        // two calls by now.
        QCOMPARE(result, -1);
        QCOMPARE(record.calls, 2);
    }

    // Without a configured program the desktop's mail handler gets one mailto: URL in which
    // every part is encoded.
    void fallsBackToMailtoUrl()
    {
        testSupport::TempFolder temp;
        const QString attachment = temp.writeFile(QStringLiteral("a b.nts"), "n");
        basic::Email email;
        LaunchRecord record;
        email.setLauncher(record.launcher());
        // The text holds characters with a meaning of their own in a URL: a bare "&" would begin a
        // new query item, "#" would begin the fragment, and "%" would begin an escape. The address
        // holds an umlaut for the same reason.
        const QString subject = QStringLiteral("Fragen & Antworten? 100% +1 #2 ü");
        const QString body = QStringLiteral("line one\nline two; $(rm -rf ~) \"quoted\"");
        email.setMessage(QStringLiteral("anna.müller@example.de"), subject, body);
        email.setArguments({QStringLiteral("ignored")});

        int result = 0;
        email.sendViaTemplate(attachment, result);
        QCOMPARE(result, 1);
        QCOMPARE(record.program, QStringLiteral("xdg-open"));
        QCOMPARE(record.arguments.size(), 1);
        const QString argument = record.arguments.first();
        // "&" is not in the pattern, because it rightly separates the query items. Blanks, quotes,
        // "$" and ";" must appear only in encoded form.
        QVERIFY(!argument.contains(QRegularExpression(QStringLiteral("[\\s\"'$;]"))));

        // Strict mode rejects what the default tolerant mode would silently repair, so a badly
        // encoded URL fails here.
        const QUrl url(argument, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("anna.müller@example.de"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
        QCOMPARE(query.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded), attachment);

        // The second message replaces all three values. With subject, body and attachment empty,
        // the URL must end after the address, without a "?" or empty items.
        email.setMessage(QStringLiteral("bob@example.com"), QString(), QString());
        email.sendViaTemplate(QString(), result);
        QCOMPARE(record.arguments, QStringList {QStringLiteral("mailto:bob@example.com")});
    }

    void copiesEveryField()
    {
        basic::Email email;
        // Each field gets a different value, so a copy that mixes two fields up fails just like
        // one that forgets a field.
        email.setMessage(QStringLiteral("a@b.de"), QStringLiteral("s"), QStringLiteral("b"));
        email.setProgram(QStringLiteral("p"));
        email.setArguments({QStringLiteral("x")});
        const basic::Email copy(email);
        QCOMPARE(copy.to(), QStringLiteral("a@b.de"));
        QCOMPARE(copy.subject(), QStringLiteral("s"));
        QCOMPARE(copy.body(), QStringLiteral("b"));
        QCOMPARE(copy.program(), QStringLiteral("p"));
        QCOMPARE(copy.arguments(), QStringList {QStringLiteral("x")});
    }

    void validAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two letters") << QStringLiteral("name@example.de") << true;
        QTest::newRow("four letters") << QStringLiteral("name@example.info") << true;
        QTest::newRow("long top-level domain") << QStringLiteral("name@example.museum") << true;
        QTest::newRow("subdomains") << QStringLiteral("name@mail.example.engineering") << true;
        // This last label contains hyphens and a digit and is valid, while "d3" below is not. A
        // rule that allows letters only, or one that allows digits everywhere, would get one of
        // the two rows wrong.
        QTest::newRow("international top-level domain")
            << QStringLiteral("name@example.xn--p1ai") << true;
        QTest::newRow("case and umlauts") << QStringLiteral("Jörg.Weiß+tag@Müller-Bau.DE") << true;
        QTest::newRow("special characters") << QStringLiteral("a_b%c&d$e#f~g@x.org") << true;
        QTest::newRow("one letter") << QStringLiteral("name@example.d") << false;
        QTest::newRow("digit in top-level domain") << QStringLiteral("name@example.d3") << false;
        QTest::newRow("blank") << QStringLiteral("na me@example.com") << false;
        QTest::newRow("no at") << QStringLiteral("name.example.com") << false;
        QTest::newRow("two ats") << QStringLiteral("a@b@example.com") << false;
        QTest::newRow("no domain label") << QStringLiteral("name@com") << false;
        QTest::newRow("empty label") << QStringLiteral("name@example..com") << false;
        QTest::newRow("empty local part") << QStringLiteral("@example.com") << false;
        QTest::newRow("trailing dot") << QStringLiteral("name@example.com.") << false;
        // In a regular expression "$" also matches just before a final newline, so a pattern that
        // ends with it would accept this address.
        QTest::newRow("trailing newline") << QStringLiteral("name@example.com\n") << false;
        QTest::newRow("two addresses") << QStringLiteral("a@example.com,b@example.com") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void validAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(basic::isValidEmail(address), valid);
    }
};

class TestTempDirectory : public QObject
{
    Q_OBJECT

private slots:
    // The path has the form of the temporary folder, then "/zr_", a GUID and a final "/". A second
    // create returns the same folder and does not make another.
    void createsOnceAndRemovesEverything()
    {
        QString path;
        {
            basic::TempDirectory directory;
            QVERIFY(directory.path().isEmpty());
            path = directory.create();
            const QString prefix = QDir::tempPath() + QStringLiteral("/zr_");
            QVERIFY(path.startsWith(prefix));
            QVERIFY(path.endsWith(QLatin1Char('/')));
            // mid cuts off everything up to "zr_" and chopped(1) the final "/", so just the GUID
            // is left to check.
            QVERIFY(basic::isGuid(path.mid(prefix.size()).chopped(1)));
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(modeOf(path), mode_t(0700));
            QCOMPARE(directory.create(), path);
            QCOMPARE(directory.path(), path);

            // A hidden folder with a read-only file inside is what a simple removal could leave
            // behind. The inner block ends the object's life, and the check after it looks for the
            // whole folder.
            QDir().mkpath(path + QStringLiteral("sub/.hidden"));
            QFile file(path + QStringLiteral("sub/.hidden/read-only"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner));
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void failedCreationTriesAgain()
    {
        testSupport::TempFolder temp;
        const QByteArray previous = qgetenv("TMPDIR");
        // A file as the temporary folder: nothing can be made below it.
        const QString blocker = temp.writeFile(QStringLiteral("file"), "f");
        // QDir::tempPath reads TMPDIR, so the variable steers where create works. The same object
        // is used for all three tries: a failure gives an empty path and must not be remembered.
        qputenv("TMPDIR", QFile::encodeName(blocker));
        basic::TempDirectory directory;
        const QString failed = directory.create();
        // A temporary folder that does not exist.
        qputenv("TMPDIR", QFile::encodeName(temp.filePath(QStringLiteral("none"))));
        const QString missing = directory.create();
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const QString made = directory.create();
        // TMPDIR is put back before the checks, because a failing QVERIFY returns at once and
        // would leave the changed value to the tests after it.
        qputenv("TMPDIR", previous);

        QVERIFY(failed.isEmpty());
        QVERIFY(missing.isEmpty());
        QVERIFY(made.startsWith(temp.path() + QStringLiteral("/zr_")));
        QVERIFY(QFileInfo(made).isDir());
    }

    // A missing folder is made for the user alone, whatever the umask allows.
    void makesMissingFolderPrivate()
    {
        testSupport::TempFolder root;
        const QString path = root.filePath(QStringLiteral("private"));
        // With a umask of 0 the system removes no permission bits, so 0700 can come only from the
        // function itself. The umask belongs to the whole process and is restored before the first
        // check, which might return early.
        const mode_t previous = ::umask(0);
        const basic::ErrorCode made = basic::makePrivateFolder(path);
        ::umask(previous);
        QVERIFY(made.succeeded());
        QCOMPARE(modeOf(path), mode_t(0700));
        // The folder exists now and is private, so a second call accepts it.
        QVERIFY(basic::makePrivateFolder(path).succeeded());
    }

    // Each row is something that already stands at the wanted name. Only the folder rows apply the
    // mode: the sticky row is open to everyone like a shared temporary folder, and 0710 shows that
    // a single group bit is enough for a refusal.
    void refusesWhatIsNotPrivate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        QTest::newRow("readable by all") << "folder" << 0755;
        QTest::newRow("writable by all, sticky") << "folder" << 01777;
        QTest::newRow("group may enter") << "folder" << 0710;
        QTest::newRow("link to a private folder") << "link" << 0700;
        QTest::newRow("plain file") << "file" << 0600;
    }
    // Something already standing at the name is left alone and refused unless it is a private
    // folder of the user's own.
    void refusesWhatIsNotPrivate()
    {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        testSupport::TempFolder root;
        const QString path = root.filePath(QStringLiteral("taken"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
            // The mode given to mkdir is reduced by the umask, so it is set with chmod, which
            // ignores the umask.
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        } else if (kind == QLatin1String("link")) {
            const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
            QVERIFY(basic::makePrivateFolder(elsewhere).succeeded());
            QVERIFY(QFile::link(elsewhere, path));
        } else {
            root.writeFile(QStringLiteral("taken"), "x");
        }
        // Taken before the call, to show afterwards that the refusal did not tighten the
        // permissions of what was there. For a link this is the mode of the link itself.
        const mode_t before = modeOf(path);

        QVERIFY(basic::makePrivateFolder(path).failed());
        QCOMPARE(modeOf(path), before);
        QCOMPARE(QFileInfo(path).isSymLink(), kind == QLatin1String("link"));
    }

    void refusesAnotherUsersFolder()
    {
        // "/" normally belongs to the superuser, so for that user the folder would not be somebody
        // else's and the test would have no subject.
        if (::geteuid() == 0)
            QSKIP("Every folder is the superuser's own.");
        QVERIFY(basic::makePrivateFolder(QStringLiteral("/")).failed());
    }

    void removesHiddenEntriesAndLinksButNotTheirTargets()
    {
        testSupport::TempFolder temp;
        // A folder that does not exist counts as removed, so callers need not check for it first.
        QVERIFY(basic::removeDirectoryCompletely(temp.filePath(QStringLiteral("none"))));

        const QString outside = temp.writeFile(QStringLiteral("outside/keep.txt"), "k");
        temp.writeFile(QStringLiteral("doomed/.hidden"), "h");
        temp.writeFile(QStringLiteral("doomed/.dir/a.txt"), "a");
        const QString doomed = temp.filePath(QStringLiteral("doomed"));
        // The link lies inside the folder to be removed. The link has to go, but following it
        // would delete "outside/keep.txt".
        QVERIFY(
            QFile::link(temp.filePath(QStringLiteral("outside")), doomed + QStringLiteral("/up")));
        QVERIFY(basic::removeDirectoryCompletely(doomed));
        QVERIFY(!QFileInfo::exists(doomed));
        QCOMPARE(contents(outside), QByteArray("k"));

        // A link given as the folder itself goes, also written with a trailing "/"; the folder
        // it leads to keeps its files. The other removal does the same.
        const QString link = temp.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(temp.filePath(QStringLiteral("outside")), link));
        // With a trailing "/" the system resolves the link and sees the folder behind it, so
        // removal has to deal with the slash before it asks what the path is.
        QVERIFY(basic::removeDirectoryCompletely(link + QLatin1Char('/')));
        QVERIFY(!basic::isSymbolicLink(link));
        QVERIFY(QFile::link(temp.filePath(QStringLiteral("outside")), link));
        basic::removeDirectory(link);
        QVERIFY(!basic::isSymbolicLink(link));
        QCOMPARE(contents(outside), QByteArray("k"));
    }
};

// The moc file has to be included after the three classes, because they are declared with Q_OBJECT
// in this source file and the generated code needs their full definitions.
VELMAR_TEST(TestZip)
VELMAR_TEST(TestEmail)
VELMAR_TEST(TestTempDirectory)
#include "tst_zip.moc"
