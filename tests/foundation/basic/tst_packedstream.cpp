/*
 * Checks packing files into one archive, reading it back and unpacking it to a folder. Helpers
 * build archives by hand, layer by layer, so that single lengths, counts or paths can be forged:
 * an inner stream of base folder, count and entries is compressed and wrapped as one byte array.
 * Tests then compare result codes, exact texts and the files on disk. Code 1 is success and 2
 * success with files left out; -1 stands for input that cannot be read, -2 for damage, -3 for an
 * entry outside the target and -4 for a failed write.
 */
#include <basic/packedstream.h>
#include <basic/progress.h>

#include <testSupport/childprocess.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

// Keeps the text lines in order and drops the progress values, so tests can compare the messages
// exactly.
class LineSink : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines.append(text); }

    QStringList lines;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one when contents are
    // compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed check marks the test as failed but leaves only this helper; the calling test runs
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The archive file's one byte array.
QByteArray outerArray(const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is part of the file format: it fixes how strings and byte arrays are laid
    // out, whatever Qt version runs the test.
    out.setVersion(QDataStream::Qt_4_8);
    out << payload;
    return bytes;
}

// An archive file around an inner stream made by hand.
QByteArray archiveBytes(const QByteArray& inner)
{
    // compress() puts the uncompressed size, four bytes big-endian, before the zlib data. With the
    // outer length the file starts with two such numbers: bytes 0 to 3 hold the outer length,
    // bytes 4 to 7 the uncompressed size.
    return outerArray(basic::compress(inner, 5));
}

// The count is written as given and not taken from the entries, so a test can state more entries
// than follow, or a negative number.
QByteArray innerStream(
    const QString& baseFolder, qint32 count, const QVector<QPair<QString, QByteArray>>& entries)
{
    QByteArray inner;
    QDataStream out(&inner, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << baseFolder << count;
    for (const auto& entry : entries)
        out << entry.first << entry.second;
    return inner;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    // QDataStream writes numbers big-endian by default, so these four bytes can take the place of
    // any length in a stream made above.
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Everything below a folder, hidden entries included, as relative paths.
QStringList listTree(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, so the list is sorted to make it comparable.
    entries.sort();
    return entries;
}

} // namespace

class TestPackedStream : public QObject
{
    Q_OBJECT

private:
    // A small project: the project file, an empty file, binary data, subfolders and names
    // outside ASCII.
    static QStringList makeProject(const testSupport::TempFolder& temp)
    {
        QByteArray binary;
        // 7 and 256 share no factor, so the bytes run through all 256 values, zero included,
        // before they repeat.
        for (int i = 0; i < 70000; ++i)
            binary.append(char(i * 7 % 256));
        return {temp.writeFile(QStringLiteral("project/project.pfs"), "<project/>"),
            temp.writeFile(QStringLiteral("project/empty.dat"), QByteArray()),
            temp.writeFile(QStringLiteral("project/models/deep/model.bin"), binary),
            temp.writeFile(QStringLiteral("project/Müller/Straße ü€.txt"), "umlaut"),
            temp.writeFile(QStringLiteral("project/models/none.txt"), QByteArray())};
    }

private slots:
    void packsAndUnpacksIdenticalBytes()
    {
        testSupport::TempFolder temp;
        const QStringList files = makeProject(temp);
        const QString archive = temp.filePath(QStringLiteral("project.zra"));
        LineSink sink;
        // The second argument sets the base folder: its last path part is dropped, so
        // project/project.pfs gives the folder project.
        const basic::ErrorCode packed
            = basic::ZipUnzip::compressFiles(archive, files.first(), files, false, &sink);
        QCOMPARE(packed.code, 1);
        QCOMPARE(packed.text, QStringLiteral("OK"));
        QStringList expectedLines;
        for (const QString& file : files)
            expectedLines.append(QStringLiteral("Add file [%1]").arg(file));
        expectedLines.append(QStringLiteral("Compress file ... "));
        QCOMPARE(sink.lines, expectedLines);

        basic::PackedArchive read;
        QCOMPARE(basic::ZipUnzip::readPackedFiles(archive, read).code, 1);
        QCOMPARE(read.baseFolder, temp.filePath(QStringLiteral("project")));
        QCOMPARE(read.files.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            // Entries keep their full original paths; they are made relative to the base folder
            // when unpacking.
            QCOMPARE(read.files.at(i).path, files.at(i));
            QCOMPARE(read.files.at(i).contents, contents(files.at(i)));
        }

        const QString target = temp.filePath(QStringLiteral("unpacked"));
        QStringList written;
        QCOMPARE(basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr).code, 1);
        QCOMPARE(written.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            // The base folder has no slash at its end, so the rest starts with one and can be
            // added to the target as it is.
            const QString relative = files.at(i).mid(read.baseFolder.size());
            QCOMPARE(written.at(i), target + relative);
            QCOMPARE(contents(written.at(i)), contents(files.at(i)));
        }
        // Comparing the whole trees also catches files or folders that unpacking left over, which
        // the list of written files would not show.
        QCOMPARE(listTree(target), listTree(temp.filePath(QStringLiteral("project"))));
    }

    // The exact layout is what the project navigator and older archives rely on.
    void writesTheDocumentedLayout()
    {
        testSupport::TempFolder temp;
        const QString file = temp.writeFile(QStringLiteral("p/a.txt"), "abc");
        const QString archive = temp.filePath(QStringLiteral("a.zra"));
        // The same file is listed twice on purpose: repeats are stored twice and not merged.
        QCOMPARE(
            basic::ZipUnzip::compressFiles(archive, file, {file, file}, false, nullptr).code, 1);

        const QByteArray bytes = contents(archive);
        // The outer length counts what follows it, so it is the file size less its own four bytes.
        QCOMPARE(bytes.left(4), bigEndian(quint32(bytes.size() - 4)));
        // Compression level 5 shows in the zlib header after the uncompressed size.
        QCOMPARE(bytes.mid(8, 2), QByteArray("\x78\x5e"));
        // Past the outer length the bytes are in the format of qCompress, so Qt's own function can
        // check them independently of the reader under test.
        const QByteArray inner = qUncompress(bytes.mid(4));
        QCOMPARE(inner,
            innerStream(temp.filePath(QStringLiteral("p")), 2,
                {{file, QByteArray("abc")}, {file, QByteArray("abc")}}));
    }

    void emptyListAndFolderAsBasePath()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("a.zra"));
        const QString folder = temp.filePath(QStringLiteral("project"));
        QVERIFY(QDir().mkpath(folder));
        // The last path part is dropped for a folder too, so its parent becomes the base folder.
        // An archive without entries is valid.
        QCOMPARE(basic::ZipUnzip::compressFiles(archive, folder, {}, false, nullptr).code, 1);
        basic::PackedArchive read;
        QCOMPARE(basic::ZipUnzip::readPackedFiles(archive, read).code, 1);
        QCOMPARE(read.baseFolder, temp.path());
        QVERIFY(read.files.isEmpty());
    }

    void missingFiles()
    {
        testSupport::TempFolder temp;
        const QString present = temp.writeFile(QStringLiteral("p/a.txt"), "a");
        const QString missing = temp.filePath(QStringLiteral("p/gone.txt"));
        const QString archive = temp.filePath(QStringLiteral("a.zra"));

        // Without leave to skip, one missing file fails the call, and no archive appears although
        // the file before it could be read.
        const basic::ErrorCode refused
            = basic::ZipUnzip::compressFiles(archive, present, {present, missing}, false, nullptr);
        QCOMPARE(refused.code, -1);
        QCOMPARE(refused.text, QStringLiteral("File [%1] does not exist!").arg(missing));
        QVERIFY(!QFileInfo::exists(archive));

        // With leave to skip, the missing file is left out and code 2 tells the caller that the
        // archive is incomplete. Callers that test for 1 alone would take this as a failure.
        const basic::ErrorCode skipped
            = basic::ZipUnzip::compressFiles(archive, present, {missing, present}, true, nullptr);
        QCOMPARE(skipped.code, 2);
        QCOMPARE(skipped.text,
            QStringLiteral("Some files were omitted because they could not be found."));
        basic::PackedArchive read;
        QCOMPARE(basic::ZipUnzip::readPackedFiles(archive, read).code, 1);
        QCOMPARE(read.files.size(), 1);
        QCOMPARE(read.files.first().path, present);
    }

    void failuresLeaveTheTargetAlone()
    {
        testSupport::TempFolder temp;
        const QString file = temp.writeFile(QStringLiteral("p/a.txt"), "a");
        const QString folder = temp.filePath(QStringLiteral("p"));
        const QString archive = temp.writeFile(QStringLiteral("old.zra"), "old archive");

        // A folder passes a check for existence but cannot be opened as a file, so this reaches
        // the later failure, after a first file was already read. The old archive must survive it.
        const basic::ErrorCode unreadable
            = basic::ZipUnzip::compressFiles(archive, file, {file, folder}, false, nullptr);
        QCOMPARE(unreadable.code, -1);
        QCOMPARE(unreadable.text,
            QStringLiteral("File [%1] could not be opened for reading.").arg(folder));
        QCOMPARE(contents(archive), QByteArray("old archive"));

        // Here the archive path itself is a folder, which cannot be replaced by a file.
        const basic::ErrorCode unwritable
            = basic::ZipUnzip::compressFiles(folder, file, {file}, false, nullptr);
        QCOMPARE(unwritable.code, -4);
        QCOMPARE(unwritable.text,
            QStringLiteral("File [%1] could not be opened for writing.").arg(folder));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // Unpacking from a device, piece by piece, gives what unpacking the whole block gives.
    void uncompressFromADeviceMatchesTheBlock_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // A generator with a fixed start value gives the same bytes on each run. They hardly
        // compress, so the packed data stays about as long as the noise.
        QByteArray noise(200000, Qt::Uninitialized);
        quint32 state = 12345;
        for (char& byte : noise) {
            state = state * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            byte = char(state >> 24);
        }
        const QByteArray packed = basic::compress(noise, 5);
        QTest::newRow("empty") << basic::compress(QByteArray(), 5);
        QTest::newRow("short text") << basic::compress(QByteArray("alpha beta"), 9);
        QTest::newRow("many pieces") << packed;
        QTest::newRow("trailing bytes") << packed + "xyz";
        QTest::newRow("last byte missing") << packed.left(packed.size() - 1);
        QTest::newRow("cut after the size") << packed.left(4);
        QTest::newRow("cut in the size") << packed.left(3);
        // The stated size is one byte less than the data really inflates to.
        QByteArray shortSize = packed;
        shortSize.replace(0, 4, bigEndian(quint32(noise.size() - 1)));
        QTest::newRow("short uncompressed size") << shortSize;
        // The stated size is just under 2 GiB, while the data inflates to 200000 bytes.
        QByteArray forgedSize = packed;
        forgedSize.replace(0, 4, bigEndian(0x7FFFFFF0u));
        QTest::newRow("forged uncompressed size") << forgedSize;
        QTest::newRow("not compressed") << noise;
    }
    void uncompressFromADeviceMatchesTheBlock()
    {
        QFETCH(QByteArray, bytes);
        // Both outputs start with old content, so the comparison at the end also shows whether the
        // two ways treat their output alike when they fail.
        QByteArray whole("stale");
        const bool wholeRead = basic::uncompress(bytes, whole);
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QByteArray pieces("stale");
        QCOMPARE(basic::uncompress(device, pieces), wholeRead);
        QCOMPARE(pieces, whole);
    }

    void damagedInputIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        const QString base = QStringLiteral("/p");
        // Two entries, the second with 5000 equal bytes, form the valid archive from which most
        // rows are derived by one change each.
        const QByteArray inner = innerStream(base, 2,
            {{QStringLiteral("/p/a.txt"), QByteArray("alpha")},
                {QStringLiteral("/p/sub/b.txt"), QByteArray(5000, 'b')}});
        const QByteArray good = archiveBytes(inner);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("cut in outer length") << good.left(3);
        QTest::newRow("cut after outer length") << good.left(4);
        QTest::newRow("cut in zlib header") << good.left(10);
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        QTest::newRow("last byte missing") << good.left(good.size() - 1);
        QTest::newRow("trailing byte") << good + 'x';
        QByteArray flipped = good;
        // The last four bytes are the zlib checksum, so the sixth from the end lies in the
        // compressed data itself.
        flipped[good.size() - 6] = char(flipped.at(good.size() - 6) ^ 0x55);
        QTest::newRow("flipped byte") << flipped;
        // QDataStream writes a null byte array as the length 0xFFFFFFFF with nothing after it.
        QTest::newRow("null outer array") << bigEndian(0xFFFFFFFFu);
        QTest::newRow("huge outer length") << bigEndian(0x7FFFFFF0u) + good.mid(4);

        QByteArray forgedSize = good;
        // Offset 4 is the uncompressed size, behind the outer length. Memory must not be reserved
        // on the word of this number.
        forgedSize.replace(4, 4, bigEndian(0x70000000u));
        QTest::newRow("forged uncompressed size") << forgedSize;
        QByteArray smallSize = good;
        smallSize.replace(4, 4, bigEndian(quint32(inner.size() - 1)));
        QTest::newRow("short uncompressed size") << smallSize;

        // The outer array is intact here, but its payload was never compressed.
        QTest::newRow("not compressed") << outerArray(inner);
        // The compressed layer is valid in this row and the next; the damage lies in the stream
        // inside, where the last entry still states 5000 bytes but has 4997.
        QTest::newRow("inner cut in entry") << archiveBytes(inner.left(inner.size() - 3));
        QTest::newRow("inner cut in base folder") << archiveBytes(inner.left(5));
        QTest::newRow("forged string length")
            << archiveBytes(bigEndian(0x7FFFFFF0u) + inner.mid(4));
        // String lengths count bytes of UTF-16, two per unit, so an odd length cannot be right.
        QTest::newRow("odd string length") << archiveBytes(bigEndian(3) + inner.mid(4));
        QTest::newRow("negative count") << archiveBytes(innerStream(base, -1, {}));
        QByteArray forgedContent = innerStream(base, 1, {{QStringLiteral("/p/a"), QByteArray()}});
        // The content is empty, so the last four bytes of the stream are its length and can be
        // overwritten in place.
        forgedContent.replace(forgedContent.size() - 4, 4, bigEndian(0x10000000u));
        QTest::newRow("forged content length") << archiveBytes(forgedContent);
        QByteArray fourGigabytes = forgedContent;
        // This is the largest length that is not the null mark, and it does not fit a signed
        // 32-bit number.
        fourGigabytes.replace(fourGigabytes.size() - 4, 4, bigEndian(0xFFFFFFFEu));
        QTest::newRow("content of 4 GB with 3 bytes") << archiveBytes(fourGigabytes + "abc");
        QByteArray nullContent = forgedContent;
        nullContent.replace(nullContent.size() - 4, 4, bigEndian(0xFFFFFFFFu));
        // The null mark takes up no content, so the three bytes are left over after the one stated
        // entry.
        QTest::newRow("null content with 3 bytes after it") << archiveBytes(nullContent + "abc");
        for (const int cut : testSupport::cutPoints(good))
            QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(cut))) << good.left(cut);
        // Bytes after the stated number of entries count as damage, whereas a stream that ends
        // early between two entries is accepted further below.
        QTest::newRow("trailing inner data") << archiveBytes(inner + "zz");
    }

    // A truncated or corrupt archive gives a clear error, allocates nothing large and writes
    // nothing; the extraction folder is not even created.
    void damagedInputIsRefused()
    {
        QFETCH(QByteArray, bytes);
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("bad.zra"));
        writeBytes(archive, bytes);

        basic::PackedArchive read;
        // Old values are put in first, to prove that a failed read clears the result and does not
        // leave it half filled.
        read.baseFolder = QStringLiteral("stale");
        const basic::ErrorCode result = basic::ZipUnzip::readPackedFiles(archive, read);
        QCOMPARE(result.code, -2);
        QVERIFY2(result.text.startsWith(
                     QStringLiteral("File [%1] is damaged or not a packed archive.").arg(archive)),
            qPrintable(result.text));
        QVERIFY(read.baseFolder.isEmpty());
        QVERIFY(read.files.isEmpty());

        QStringList written {QStringLiteral("stale")};
        const QString target = temp.filePath(QStringLiteral("out"));
        QCOMPARE(basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr).code, -2);
        QVERIFY(written.isEmpty());
        QVERIFY(!QFileInfo::exists(target));
    }

    // A cut archive and an entry larger than what is left are named, by reading and unpacking.
    void damageIsNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("damage");
        const QByteArray good = archiveBytes(
            innerStream(QStringLiteral("/p"), 1, {{QStringLiteral("/p/a.txt"), "alpha"}}));
        // Seven bytes are cut off, and the four of the outer length do not count as data. A file
        // of 60 bytes would state 56 and hold 60 - 11 = 49.
        QTest::newRow("cut file")
            << good.left(good.size() - 7)
            << QStringLiteral("The archive states %1 bytes of data, but the file holds only %2: "
                              "it was cut off.")
                   .arg(good.size() - 4)
                   .arg(good.size() - 11);
        QByteArray fourGigabytes
            = innerStream(QStringLiteral("/p"), 1, {{QStringLiteral("/p/a.txt"), QByteArray()}});
        // 0xFFFFFFFE is 4294967294 in the message, so the length must be handled as unsigned or in
        // a wider type.
        fourGigabytes.replace(fourGigabytes.size() - 4, 4, bigEndian(0xFFFFFFFEu));
        QTest::newRow("entry of 4 GB with 3 bytes")
            << archiveBytes(fourGigabytes + "abc")
            << QStringLiteral(
                   "Entry [/p/a.txt] states 4294967294 bytes, but the archive holds only 3 more.");
    }
    void damageIsNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, damage);
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("bad.zra"));
        writeBytes(archive, bytes);
        const QString expected
            = QStringLiteral("File [%1] is damaged or not a packed archive. ").arg(archive)
            + damage;
        basic::PackedArchive read;
        // Reading and unpacking must give the same text, so a change to the wording has to reach
        // both.
        QCOMPARE(basic::ZipUnzip::readPackedFiles(archive, read).text, expected);
        QStringList written;
        QCOMPARE(basic::ZipUnzip::extractPackedFiles(
                     archive, temp.filePath(QStringLiteral("out")), written, nullptr)
                     .text,
            expected);
    }

    void unopenableArchive()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("none.zra"));
        basic::PackedArchive read;
        const basic::ErrorCode result = basic::ZipUnzip::readPackedFiles(archive, read);
        // An archive that cannot be opened is told apart from a damaged one, which gives -2.
        QCOMPARE(result.code, -1);
        QCOMPARE(
            result.text, QStringLiteral("File [%1] could not be opened for reading.").arg(archive));
    }

    // Older writers counted empty files without writing them: the stream then ends cleanly
    // before the count is reached.
    void acceptsCountBeyondTheEntries()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("old.zra"));
        // The count says 3 but one entry follows. The base folder is a Windows path, which works
        // on other systems too, as it is just cut from the front of each entry.
        writeBytes(archive,
            archiveBytes(innerStream(QStringLiteral("C:/work/p"), 3,
                {{QStringLiteral("C:/work/p/a.txt"), QByteArray("a")}})));
        QStringList written;
        const QString target = temp.filePath(QStringLiteral("out"));
        QCOMPARE(basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr).code, 1);
        QCOMPARE(written, QStringList {target + QStringLiteral("/a.txt")});
        QCOMPARE(contents(written.first()), QByteArray("a"));
    }

    void entriesOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("parent") << QStringLiteral("/p/../x.txt");
        QTest::newRow("deep parent") << QStringLiteral("/p/sub/../../../x.txt");
        // As many characters as the base folder has are cut off. From "/pp/x.txt" that leaves
        // "p/x.txt", which does not start with a slash and is refused.
        QTest::newRow("sibling with same prefix") << QStringLiteral("/pp/x.txt");
        // Nothing is left as a file name in this row, and just a slash in the next.
        QTest::newRow("base folder itself") << QStringLiteral("/p");
        QTest::newRow("base folder with slash") << QStringLiteral("/p/");
        QTest::newRow("empty") << QString();
        // The path looks harmless as text; it leads outside because the test puts a link of that
        // name into the target.
        QTest::newRow("through a link") << QStringLiteral("/p/link/x.txt");
        QTest::newRow("drive letter") << QStringLiteral("/p/sub/C:/x.txt");
        // On Linux a backslash is an ordinary character in a name, but it is treated as a
        // separator here, so the archive is refused there as well.
        QTest::newRow("backslash parent") << QStringLiteral("/p/..\\x.txt");
    }

    // The good entry before the bad one is not written either: nothing is left behind.
    void entriesOutsideTheFolderAreRefused()
    {
        QFETCH(QString, entry);
        testSupport::TempFolder temp;
        const QString outside = temp.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        const QString target = temp.filePath(QStringLiteral("out/target"));
        QVERIFY(QDir().mkpath(target));
        // The link must exist before unpacking, as the check has to look at the folder on disk and
        // not just at the entry's text.
        QVERIFY(QFile::link(outside, target + QStringLiteral("/link")));

        const QString archive = temp.filePath(QStringLiteral("evil.zra"));
        writeBytes(archive,
            archiveBytes(innerStream(QStringLiteral("/p"), 2,
                {{QStringLiteral("/p/good.txt"), QByteArray("good")}, {entry, QByteArray("x")}})));
        QStringList written;
        const basic::ErrorCode result
            = basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr);
        QCOMPARE(result.code, -3);
        // The message gives the entry as stored, not the path worked out from it.
        QCOMPARE(result.text,
            QStringLiteral("Entry [%1] would be written outside the folder [%2].")
                .arg(entry, target));
        QVERIFY(written.isEmpty());
        // The target and its link were there before and stay. Nothing is listed below "outside",
        // so nothing went through the link.
        QCOMPARE(listTree(temp.path()),
            QStringList(
                {QStringLiteral("evil.zra"), QStringLiteral("out"), QStringLiteral("out/target"),
                    QStringLiteral("out/target/link"), QStringLiteral("outside")}));
    }

    // An older archive stores a file from outside the project under its own absolute path:
    // its name's end, past as many characters as the base folder has, lands inside the folder.
    void entriesFromOutsideTheBaseFolderLandInside_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("landed");
        // "/q" is as long as "/p", so two characters are cut and "/x.txt" is left, which lands
        // directly in the target.
        QTest::newRow("other folder") << QStringLiteral("/q/x.txt") << QStringLiteral("x.txt");
        QTest::newRow("deeper folder")
            << QStringLiteral("/q/models/x.txt") << QStringLiteral("models/x.txt");
        // "//etc/x.txt" is left after the cut. Both slashes must go, or the rest could be taken
        // for an absolute path.
        QTest::newRow("doubled slash") << QStringLiteral("/p//etc/x.txt") << QStringLiteral("etc/x.txt");
    }
    void entriesFromOutsideTheBaseFolderLandInside()
    {
        QFETCH(QString, entry);
        QFETCH(QString, landed);
        testSupport::TempFolder temp;
        const QString target = temp.filePath(QStringLiteral("target"));
        const QString archive = temp.filePath(QStringLiteral("old.zra"));
        // A normal entry stands beside the odd one, so both kinds are resolved within one archive.
        writeBytes(archive,
            archiveBytes(innerStream(QStringLiteral("/p"), 2,
                {{QStringLiteral("/p/good.txt"), QByteArray("good")}, {entry, QByteArray("x")}})));
        QStringList written;
        QCOMPARE(basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr).code, 1);
        QCOMPARE(written,
            QStringList({target + QStringLiteral("/good.txt"), target + QLatin1Char('/') + landed}));
        QCOMPARE(contents(written.last()), QByteArray("x"));
    }

    // A write that fails half-way takes back the files and folders written before it.
    void failedWriteLeavesNothingBehind()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("clash.zra"));
        // The clash is between the last two entries: "b" is written as a file, so the folder "b"
        // needed for "b/c.txt" cannot be made. By then two files and a subfolder exist.
        writeBytes(archive,
            archiveBytes(innerStream(QStringLiteral("/p"), 3,
                {{QStringLiteral("/p/sub/a.txt"), QByteArray("a")},
                    {QStringLiteral("/p/b"), QByteArray("b")},
                    {QStringLiteral("/p/b/c.txt"), QByteArray("c")}})));
        // Neither "new" nor "new/out" exists yet, so unpacking creates both and has to remove both
        // again.
        const QString target = temp.filePath(QStringLiteral("new/out"));
        QStringList written;
        const basic::ErrorCode result
            = basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr);
        QCOMPARE(result.code, -4);
        QCOMPARE(result.text,
            QStringLiteral("File [%1] could not be written.")
                .arg(target + QStringLiteral("/b/c.txt")));
        QVERIFY(written.isEmpty());
        QCOMPARE(listTree(temp.path()), QStringList {QStringLiteral("clash.zra")});
    }

    void failedWriteRestoresReplacedFiles()
    {
        // Files of an earlier unpacking that the failed one had already replaced come back
        // unchanged, and an entry listed twice does not take the place of the original.
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("clash.zra"));
        // The first entry replaces "old a", the second replaces "new a", and the clash over "b"
        // then fails the call. Only the content from before the first replacement may come back.
        writeBytes(archive,
            archiveBytes(innerStream(QStringLiteral("/p"), 4,
                {{QStringLiteral("/p/a.txt"), QByteArray("new a")},
                    {QStringLiteral("/p/a.txt"), QByteArray("newer a")},
                    {QStringLiteral("/p/b"), QByteArray("b")},
                    {QStringLiteral("/p/b/c.txt"), QByteArray("c")}})));
        const QString target = temp.filePath(QStringLiteral("out"));
        // The target exists beforehand this time, so it must stay while what was added to it goes.
        temp.writeFile(QStringLiteral("out/a.txt"), "old a");
        QStringList written;
        QCOMPARE(basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr).code, -4);
        QCOMPARE(listTree(target), QStringList {QStringLiteral("a.txt")});
        QCOMPARE(contents(target + QStringLiteral("/a.txt")), QByteArray("old a"));

        // Unpacked whole, the archive's files replace the earlier ones.
        writeBytes(archive,
            archiveBytes(innerStream(
                QStringLiteral("/p"), 1, {{QStringLiteral("/p/a.txt"), QByteArray("new a")}})));
        QCOMPARE(basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr).code, 1);
        // The tree again holds one file, so no copy kept for restoring is left behind after
        // success either.
        QCOMPARE(listTree(target), QStringList {QStringLiteral("a.txt")});
        QCOMPARE(contents(target + QStringLiteral("/a.txt")), QByteArray("new a"));
    }

    // An entry that inflates far beyond the memory unpacking may take goes to its file in
    // pieces.
    void largeEntryIsStreamedToItsFile()
    {
        testSupport::TempFolder temp;
        // 128 << 20 is 134217728 bytes, or 128 MiB.
        const qint64 entrySize = qint64(128) << 20;
        const QString archive = temp.filePath(QStringLiteral("large.zra"));
        {
            QByteArray inner = innerStream(
                QStringLiteral("/p"), 1, {{QStringLiteral("/p/zeros.bin"), QByteArray()}});
            // The empty entry's length, the last four bytes, is taken off and replaced by the real
            // size, followed by that many zeros.
            inner.chop(4);
            inner += bigEndian(quint32(entrySize));
            inner.append(QByteArray(int(entrySize), '\0'));
            writeBytes(archive, archiveBytes(inner));
        }
        // Zeros shrink to less than a hundredth, so the archive itself adds little to the memory
        // measured below.
        QVERIFY(QFileInfo(archive).size() < entrySize / 100);
        const QString target = temp.filePath(QStringLiteral("out"));
        // The result is the rise in MiB. The lambda tells whether unpacking worked, and a negative
        // result means that there is no measurement.
        const int rise = testSupport::peakMemoryRiseInChild([&] {
            QStringList written;
            return basic::ZipUnzip::extractPackedFiles(archive, target, written, nullptr).code == 1;
        });
        if (rise == -2)
            QSKIP("The peak resident size cannot be reset here.");
        QVERIFY2(rise >= 0, "the archive was not unpacked");
        // 32 MiB is a quarter of the entry, so code that held the whole entry in memory would go
        // over it.
        QVERIFY2(rise < 32, qPrintable(QStringLiteral("peak memory rose by %1 MiB").arg(rise)));
        QCOMPARE(QFileInfo(target + QStringLiteral("/zeros.bin")).size(), entrySize);
    }

    void unpackingReportsEachFile()
    {
        testSupport::TempFolder temp;
        const QString archive = temp.filePath(QStringLiteral("a.zra"));
        // The second entry's null content is written as the mark 0xFFFFFFFF. With nothing after
        // it, it is read as an empty file, which is reported like any other.
        writeBytes(archive,
            archiveBytes(innerStream(QStringLiteral("/p"), 2,
                {{QStringLiteral("/p/a.txt"), QByteArray("a")},
                    {QStringLiteral("/p/s/b.txt"), QByteArray()}})));
        LineSink sink;
        QStringList written;
        QCOMPARE(basic::ZipUnzip::extractPackedFiles(
                     archive, temp.filePath(QStringLiteral("out")), written, &sink)
                     .code,
            1);
        // The lines name the files relative to the target, without the leading slash, and come in
        // archive order.
        QCOMPARE(sink.lines,
            QStringList({QStringLiteral("Extracting File [a.txt] ..."),
                QStringLiteral("Extracting File [s/b.txt] ...")}));
    }
};

VELMAR_TEST(TestPackedStream)
#include "tst_packedstream.moc"
