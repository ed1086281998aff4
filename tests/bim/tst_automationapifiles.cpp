/*
 * Runs short scripts against the API object and compares their answers, written as JSON text, with
 * fixed texts; what was written to disk is then read back directly, without the API. Each test
 * body makes the project, the API object and the harness in this order. They are destroyed in
 * reverse, so the harness can still detach its progress from the API object, and the API object
 * never outlives its project. Files lie in a folder of the test's own, and the singletons are
 * reset between tests.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads raw bytes, so encodings and line ends are compared exactly. The marker text keeps a file
// that cannot be opened apart from an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A script text literal of the path.
QString quoted(const QString& path)
{
    // Adds no escapes, so the path must contain neither an apostrophe nor a backslash, or the
    // script would see another text.
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

} // namespace

// The file, CSV, image and directory slots of the automation level of "velmarAPI".
class TestAutomationApiFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, when the locals of the test,
    // such as the project and the API object, are already destroyed.
    void cleanup() { testSupport::resetSingletons(); }

    void csvRecords_data()
    {
        // The rows are read with the default settings, a semicolon between fields and the double
        // quote around them. Expected texts are escaped twice, once for C++ and once for JSON.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // The line feed at the end closes the second record and does not begin a third, empty one.
        QTest::newRow("plain") << QByteArray("a;b;c\n1;2;3\n")
                               << "[[\"a\",\"b\",\"c\"],[\"1\",\"2\",\"3\"]]";
        QTest::newRow("last record without a line end")
            << QByteArray("a;b\nc") << "[[\"a\",\"b\"],[\"c\"]]";
        // Two semicolons make three fields, so the first line gives two empty texts around the x.
        // The empty line is a record with one empty field, not a record without fields.
        QTest::newRow("empty fields and an empty line")
            << QByteArray(";x;\n\ny") << "[[\"\",\"x\",\"\"],[\"\"],[\"y\"]]";
        QTest::newRow("delimiter and line feed inside quotes")
            << QByteArray("\"a;b\";\"line\none\"\nz") << "[[\"a;b\",\"line\\none\"],[\"z\"]]";
        // Inside quotes a pair of quotes stands for one. The second field has four: the outer two
        // enclose it and the inner pair leaves a single quote as its value.
        QTest::newRow("doubled quotes")
            << QByteArray("\"say \"\"hi\"\"\";\"\"\"\"") << "[[\"say \\\"hi\\\"\",\"\\\"\"]]";
        // Quotes may open and close in the middle of a field. The semicolon between c and d is
        // quoted and stays; the one after ef splits, which leaves two fields.
        QTest::newRow("partly quoted field")
            << QByteArray("ab\"c;d\"ef;g") << "[[\"abc;def\",\"g\"]]";
        QTest::newRow("empty quoted field") << QByteArray("\"\";x") << "[[\"\",\"x\"]]";
        QTest::newRow("carriage returns")
            << QByteArray("a;b\r\nc\r\n") << "[[\"a\",\"b\"],[\"c\"]]";
        // The open quote takes in the semicolon, the line feed and the d, so the second record
        // never ends and only the first is returned.
        QTest::newRow("unclosed quote drops the last record")
            << QByteArray("a\n\"b;c\nd") << "[[\"a\"]]";
        QTest::newRow("UTF-8 beyond Latin-1") << QByteArray(
            "\xe2\x82\xac;\xc3\xa4") << QString::fromUtf8("[[\"\xe2\x82\xac\",\"\xc3\xa4\"]]");
    }

    // Reads each row's file twice, at once with readCsvFile and then step by step, and expects the
    // same records. The filter drops answers of length 0, which csvNextLine gives when it has no
    // record; an empty line passes the filter because its record holds one empty field. The second
    // csvClose answers false since nothing is open any more.
    void csvRecords()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("data.csv"), content);
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);

        QCOMPARE(
            harness.evaluate(QStringLiteral("velmarAPI.readCsvFile(%1).csv").arg(quoted(path))),
            expected);
        // Record by record the same, then nothing.
        QCOMPARE(harness.evaluate(QStringLiteral("var records = []; velmarAPI.csvOpen(%1);"
                                                 "while (velmarAPI.csvHasNextLine())"
                                                 " records.push(velmarAPI.csvNextLine());"
                                                 "records = records.filter(function(r) {"
                                                 " return r.length > 0; });"
                                                 "[records, velmarAPI.csvNextLine(),"
                                                 " velmarAPI.csvClose(), velmarAPI.csvClose()]")
                                      .arg(quoted(path))),
            QStringLiteral("[%1,[],true,false]").arg(expected));
    }

    void csvReaderSettingsAndStatuses()
    {
        testSupport::TempFolder folder;
        // With the apostrophe as quote this line has two fields, "a,b" and "c". With the default
        // quote the apostrophes are plain characters and the comma between them splits too, which
        // gives three.
        const QString path = folder.writeFile(QStringLiteral("data.csv"), "'a,b',c\n");
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        // Before any csvOpen there is no line to read. The statuses of csvOpen follow: -1 for an
        // empty delimiter, -2 for an empty quote, -3 for a file that does not exist, 0 for a bare
        // name while the project has no directory, and 1 for success. Of ',x' and '\'y' only the
        // first characters count, as the record "a,b", "c" shows. readCsvFile has no statuses: a
        // bad setting or a missing file gives an object without csv.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.csvNextLine(), velmarAPI.csvHasNextLine(),"
                     " velmarAPI.csvOpen(%1, ''), velmarAPI.csvOpen(%1, ',', ''),"
                     " velmarAPI.csvOpen(%2), velmarAPI.csvOpen('bare.csv'),"
                     " velmarAPI.csvOpen(%1, ',x', '\\'y'), velmarAPI.csvNextLine(),"
                     " velmarAPI.readCsvFile(%1, ','), velmarAPI.readCsvFile(%1, '', '\"'),"
                     " velmarAPI.readCsvFile(%2)]")
                                      .arg(quoted(path), quoted(folder.filePath("none.csv")))),
            QStringLiteral("[[],false,-1,-2,-3,0,1,[\"a,b\",\"c\"],{\"csv\":[[\"'a\",\"b'\","
                           "\"c\"]]},{},{}]"));
    }

    void writingAndReadingText()
    {
        testSupport::TempFolder folder;
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        const QString path = folder.filePath(QStringLiteral("out.txt"));

        // Writing defaults to UTF-8 but reading defaults to Latin-1. The text has 7 characters,
        // two of which take two bytes each, so the file has 9 bytes; read as Latin-1, each byte
        // becomes a character and the length is 9. Only the call that names UTF-8 gets the written
        // text back.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.writeFile(%1, 'Gr\\u00fc\\u00dfe\\n'),"
                     " velmarAPI.appendToFile(%1, 'x'), velmarAPI.readTextFileAsString(%1, 'UTF-8'),"
                     " velmarAPI.readTextFileAsString(%1, 'latin1').length,"
                     " velmarAPI.readTextFileAsString(%1) == velmarAPI.readTextFileAsString(%1, 'latin1'),"
                     " velmarAPI.readTextFileAsString(%1).length]")
                                      .arg(quoted(path))),
            QString::fromUtf8("[true,true,\"Grüße\\nx\",9,true,9]"));
        // The literal is split before the e because a hex escape takes in every hex digit that
        // follows, and e is one.
        QCOMPARE(contentOf(path),
            QByteArray("Gr\xc3\xbc\xc3\x9f"
                       "e\nx"));
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.writeFile(%1, '\\u00e4', 'ISO-8859-1')")
                                      .arg(quoted(path))),
            QStringLiteral("true"));
        // A single byte shows both that the named encoding was used and that writeFile replaced
        // the longer content from before.
        QCOMPARE(contentOf(path), QByteArray("\xe4"));

        const QString lines = folder.writeFile(QStringLiteral("lines.txt"), "a,\"b\r\nc\"\r\nd\n");
        // By default each line end splits, even inside quotes, and no empty line follows the last
        // line end. With true the quoted line break stays in its line, as a plain line feed, and
        // the empty rest after the last line end counts as a line. A missing file gives an empty
        // list.
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.readTextFile(%1),"
                                                 " velmarAPI.readTextFile(%1, true),"
                                                 " velmarAPI.readTextFile(%2)]")
                                      .arg(quoted(lines), quoted(folder.filePath("none")))),
            QStringLiteral("[[\"a,\\\"b\",\"c\\\"\",\"d\"],[\"a,\\\"b\\nc\\\"\",\"d\",\"\"],[]]"));
        // The explicit size of 5 keeps the zero byte and the cd behind it; without it the array
        // would end at the zero. Reading as a string stops there and gives "ab".
        const QString zero = folder.writeFile(QStringLiteral("zero.bin"), QByteArray("ab\0cd", 5));
        QCOMPARE(harness.evaluate(
                     QStringLiteral("velmarAPI.readTextFileAsString(%1)").arg(quoted(zero))),
            QStringLiteral("\"ab\""));
    }

    void bareNamesLieInTheProjectFolder()
    {
        testSupport::TempFolder folder;
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        const QString script = QStringLiteral(
            "[velmarAPI.writeFile('bare.txt', 'one'), velmarAPI.checkIfFileExists('bare.txt'),"
            " velmarAPI.appendToFile('bare.txt', 'two'), velmarAPI.openFile('bare.txt'),"
            " velmarAPI.removeFile('bare.txt')]");
        // Without a project file the marked slots fail.
        QCOMPARE(harness.evaluate(script), QStringLiteral("[false,false,false,false,false]"));
        // Set after the API object was made: the object asks the project for its directory later
        // than in its constructor, so the same object now finds a place for bare names.
        project.projectDirectory = folder.path();
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.writeFile('bare.txt', 'one')")),
            QStringLiteral("true"));
        QCOMPARE(contentOf(folder.filePath(QStringLiteral("bare.txt"))), QByteArray("one"));
        // The calls run in order on one file, so the second check and the second removal find it
        // gone and answer false.
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.checkIfFileExists('bare.txt'),"
                                                 " velmarAPI.removeFile('bare.txt'),"
                                                 " velmarAPI.checkIfFileExists('bare.txt'),"
                                                 " velmarAPI.removeFile('bare.txt')]")),
            QStringLiteral("[true,true,false,false]"));
    }

    void outputFileAcrossCalls()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        bimTestSupport::TestBimProject project;
        {
            // The inner block destroys the harness and the API object before the last check of the
            // file, while the project they work with lives on.
            domainBim::AutomationAPI api(&project);
            bimTestSupport::ScriptHarness harness(&api);
            // The API object holds one output file between calls. Writing or closing without one
            // answers false, so the first two calls fail, and so does the second closeFile at the
            // end.
            QCOMPARE(harness.evaluate(
                         QStringLiteral("[velmarAPI.writeToFile('x'), velmarAPI.closeFile(),"
                                        " velmarAPI.openFile(%1), velmarAPI.writeToFile('a'),"
                                        " velmarAPI.writeToFile('b'), velmarAPI.closeFile(),"
                                        " velmarAPI.closeFile()]")
                             .arg(quoted(path))),
                QStringLiteral("[false,false,true,true,true,true,false]"));
            QCOMPARE(contentOf(path), QByteArray("ab"));
            // writeFile on the open output file's path closes it first.
            QCOMPARE(harness.evaluate(
                         QStringLiteral("[velmarAPI.openFile(%1), velmarAPI.writeToFile('c'),"
                                        " velmarAPI.writeFile(%1, 'd'),"
                                        " velmarAPI.writeToFile('e')]")
                             .arg(quoted(path))),
                QStringLiteral("[true,true,true,false]"));
            QCOMPARE(contentOf(path), QByteArray("d"));
            // openFile begins the file anew, so the "d" from the step before does not remain.
            // There is no closeFile here on purpose: the text must reach the disk when the block
            // ends.
            harness.evaluate(QStringLiteral("velmarAPI.openFile(%1); velmarAPI.writeToFile('kept')")
                                 .arg(quoted(path)));
        }
        // The released object wrote what its stream still held.
        QCOMPARE(contentOf(path), QByteArray("kept"));
    }

    void failedWritesAnswerFailure()
    {
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        testSupport::TempFolder folder;
        // A pipe in place of the file is not replaced by a file of its own.
        const QString pipe = folder.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The three targets are a pipe, an existing folder and a path whose parent folders are
        // missing. A plain open for writing waits on a pipe until someone reads from it, so a slot
        // that did this would hang the test instead of answering false.
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.writeFile(%1, 'x'),"
                                                 " velmarAPI.writeFile(%2, 'x'),"
                                                 " velmarAPI.writeFile(%3, 'x')]")
                                      .arg(quoted(pipe), quoted(folder.path()),
                                          quoted(folder.filePath("no/such/folder.txt")))),
            QStringLiteral("[false,false,false]"));
        // A pipe exists but is no regular file, so this fails if the write removed it or put a
        // file in its place.
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
        // Comes after the pipe checks, so that these still run on a system without the device. On
        // the device openFile and writeToFile answer true, because the text is only buffered at
        // that point; the refusal shows in closeFile. appendToFile writes out within its one call
        // and fails at once.
        if (!QFileInfo(QStringLiteral("/dev/full")).exists())
            QSKIP("the system has no full device");
        // Writes that the device refuses are failures, not a file that exists.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.appendToFile('/dev/full', 'x'), velmarAPI.openFile('/dev/full'),"
                     " velmarAPI.writeToFile('y'), velmarAPI.closeFile()]")),
            QStringLiteral("[false,true,true,false]"));
    }

    // A link that another user planted at the name is never written through: the file it
    // names stays as it was, whichever slot writes.
    void linksOfOtherUsersAreNotWrittenThrough()
    {
        if (::geteuid() != 0)
            QSKIP("giving a link to another user needs the super user");
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        testSupport::TempFolder folder;
        const QString victim = folder.writeFile(QStringLiteral("victim.txt"), "own");
        const QString link = folder.filePath(QStringLiteral("out.txt"));
        QVERIFY(QFile::link(victim, link));
        // lchown changes the owner of the link itself, where chown would follow it and change the
        // owner of victim.txt.
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 54321, 54321), 0);
        // openFile refuses the link, so writeToFile and closeFile have no open file and answer
        // false as well.
        QCOMPARE(
            harness.evaluate(QStringLiteral("[velmarAPI.writeFile(%1, 'w'),"
                                            " velmarAPI.appendToFile(%1, 'a'),"
                                            " velmarAPI.openFile(%1), velmarAPI.writeToFile('o'),"
                                            " velmarAPI.closeFile()]")
                                 .arg(quoted(link))),
            QStringLiteral("[false,false,false,false,false]"));
        QCOMPARE(contentOf(victim), QByteArray("own"));
        // The link must still be a link: a slot that replaced it with a new file would leave
        // victim.txt untouched and pass the check before.
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void filesAndFolders()
    {
        testSupport::TempFolder folder;
        const QString a = folder.writeFile(QStringLiteral("a.txt"), "aaa");
        const QString b = folder.writeFile(QStringLiteral("B.txt"), "bbbbbbbbbb");
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        // createDirectory answers 1 for a new folder, 0 for one that exists and -1 when the parent
        // is missing, as it makes no folders in between. Copying and moving do not overwrite:
        // c.txt exists after the first copy, so the second copy and the move of B.txt fail. The
        // last move takes c.txt into sub, which leaves a.txt, B.txt and sub for the lists below.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.createDirectory(%1, 'sub'), velmarAPI.createDirectory(%1, 'sub'),"
                     " velmarAPI.createDirectory(%1, 'none/deeper'),"
                     " velmarAPI.copyFile(%2, %3), velmarAPI.copyFile(%2, %3),"
                     " velmarAPI.moveFile(%4, %3), velmarAPI.moveFile(%3, %5)]")
                                      .arg(quoted(folder.path()), quoted(a),
                                          quoted(folder.filePath("c.txt")), quoted(b),
                                          quoted(folder.filePath("sub/c.txt")))),
            QStringLiteral("[1,0,-1,true,false,false,true]"));
        QCOMPARE(contentOf(folder.filePath(QStringLiteral("sub/c.txt"))), QByteArray("aaa"));

        // Reduces the entries to their names, as their times and absolute paths differ from run to
        // run.
        const QString names = QStringLiteral(
            "function names(list) { return list.map(function(e) { return e.Name; }); }");
        // Names sort by character code, so B.txt comes before a.txt; true leaves out the folder.
        // By size the larger file comes first, 10 bytes before 3. An unknown sort word is no error
        // but gives another order. An empty path and a missing folder both give an empty list.
        QCOMPARE(
            harness.evaluate(names
                + QStringLiteral(
                    "[names(velmarAPI.getDirectoryEntryList(%1)),"
                    " names(velmarAPI.getDirectoryEntryList(%1, true, 'name')),"
                    " names(velmarAPI.getDirectoryEntryList(%1, true, 'SIZE')),"
                    " names(velmarAPI.getDirectoryEntryList(%1, true, 'other')),"
                    " velmarAPI.getDirectoryEntryList(''), velmarAPI.getDirectoryEntryList(%2)]")
                      .arg(quoted(folder.path()), quoted(folder.filePath("none")))),
            QStringLiteral("[[\"B.txt\",\"a.txt\",\"sub\"],[\"B.txt\",\"a.txt\"],"
                           "[\"B.txt\",\"a.txt\"],[\"a.txt\",\"B.txt\"],[],[]]"));
        // Entry 1 is a.txt, since B.txt sorts before it; hence the 3 bytes and the path of a.
        QCOMPARE(
            harness.evaluate(
                QStringLiteral(
                    "var e = velmarAPI.getDirectoryEntryList(%1, true)[1];"
                    "[e.SizeInBytes, e.AbsoluteFilePath == %2, e.AbsolutePath == %3, e.IsDirectory,"
                    " e.IsReadable, e.LastModifiedDateTime instanceof Date]")
                    .arg(quoted(folder.path()), quoted(a), quoted(QFileInfo(a).absolutePath()))),
            QStringLiteral("[3,true,true,false,true,true]"));
        // A name between percent signs in a path is replaced by the environment variable's value,
        // so the variable has to be set before the script runs. The folder sub holds only the
        // c.txt that was moved there.
        qputenv("VELMAR_SCRIPT_TEST_DIR", folder.path().toLocal8Bit());
        QCOMPARE(harness.evaluate(names
                     + QStringLiteral(
                         "names(velmarAPI.getDirectoryEntryList('%VELMAR_SCRIPT_TEST_DIR%/sub'))")),
            QStringLiteral("[\"c.txt\"]"));
        qunsetenv("VELMAR_SCRIPT_TEST_DIR");
    }

    void imagesAsBase64()
    {
        testSupport::TempFolder folder;
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString png = folder.filePath(QStringLiteral("red.png"));
        QVERIFY(image.save(png, "PNG"));
        const QString text = folder.writeFile(QStringLiteral("red.txt"), "no image");
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);

        // Without a format the slot returns the file's own bytes as Base64, not a newly encoded
        // picture, so the text can be compared with the file exactly.
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.readImageFile(%1)").arg(quoted(png))),
            QStringLiteral("\"%1\"").arg(QString::fromLatin1(contentOf(png).toBase64())));
        // Uses the engine directly to get the plain string, since evaluate would wrap it in JSON
        // quotes.
        const QByteArray bmp = QByteArray::fromBase64(
            harness.engine
                .evaluate(QStringLiteral("velmarAPI.readImageFile(%1, 'BMP')").arg(quoted(png)))
                .toString()
                .toLatin1());
        // A BMP file begins with these two letters, which shows that the PNG was converted; the
        // size below shows that the result can be read as a picture.
        QVERIFY(bmp.startsWith("BM"));
        QCOMPARE(QImage::fromData(bmp).size(), QSize(4, 3));
        // The format 'tiff', a file that is no image and a missing file each give an empty text
        // and raise no exception.
        QCOMPARE(
            harness.evaluate(QStringLiteral("[velmarAPI.readImageFile(%1, 'tiff'),"
                                            " velmarAPI.readImageFile(%2),"
                                            " velmarAPI.readImageFile(%3)]")
                                 .arg(quoted(png), quoted(text), quoted(folder.filePath("none")))),
            QStringLiteral("[\"\",\"\",\"\"]"));
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it, as the next line does.
VELMAR_TEST(TestAutomationApiFiles)
#include "tst_automationapifiles.moc"
