/*
 * Takes a project's notes through their life: imported from a packed archive, saved to the notes
 * file P.cdoc, read back, built from HTML templates, and gone when the project closes. Each test
 * works on a Project, saved once when it is made so that reopen() has a project file to read.
 * addNote fills the CommentDocumentsModel, save() and reopen() send it through the disk, and
 * titles() and contents() show what arrived. The templates are read when there is no notes file; a
 * damaged notes file does not bring them in.
 */
#include "testnavigator.h"

#include <viewpoints/commentdocumentsmodel.h>

#include <basic/identifiers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTextFormat>
#include <QUrl>
#include <QtTest>

using velmarCore::CommentDocumentsModel;
using velmarCore::DocumentSet;

namespace {

// A project "P.pfs" with a default model in the folder "project" of a temporary folder,
// saved once without notes.
struct Project
{
    // The folder is declared first and so is removed last, after the navigator that works in it is
    // gone.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    Project()
    {
        testSupport::setVersion(navigator);
        navigator.setProgress(&progress);
        // The project lies one level below the temporary folder, which leaves room for files that
        // are outside the project but still removed with the test.
        QDir(root.path()).mkpath(QStringLiteral("project"));
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new domainGeometry3D::Model(basic::createId()));
        // This first save writes the project file that reopen() later reads. No note has been
        // added yet.
        navigator.saveProjectWait(0, false, false, projectFile());
    }
    ~Project()
    {
        // Closed while the recorder still exists, then detached from it, because progress is
        // destroyed before the navigator.
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    QString file(const QString& name) const
    {
        // An empty name gives the project folder itself, which the import tests use to list it.
        return root.filePath(QStringLiteral("project/") + name);
    }
    QString projectFile() const { return file(QStringLiteral("P.pfs")); }
    // Returns a changeable model even from a const project; the other helpers build on this.
    CommentDocumentsModel& notes() const { return *navigator.getCommentDocumentsModel(); }
    void addNote(const QString& title, const QString& html)
    {
        // The set is filled first and then handed over; after the move the model owns it. Tests
        // that need it again fetch it by its row.
        auto set = std::make_unique<DocumentSet>();
        set->document->setHtml(html);
        set->setTitle(title);
        notes().addDocumentSet(std::move(set));
    }
    QStringList titles() const
    {
        // Titles come in row order, which the tests use to check the order of reading as well.
        QStringList titles;
        for (int row = 0; row < notes().itemCount(); ++row)
            titles.append(notes().getDocumentSet(row)->title());
        return titles;
    }
    bool save() { return navigator.saveProjectWait(0, false, false, projectFile()); }
    basic::ErrorCode reopen()
    {
        // Sets from before the closing are gone afterwards, so pointers to them must be fetched
        // again. The code returned is 1 when reading went well and 2 when the notes file was
        // damaged.
        navigator.closeProject(false);
        model::OpenProjectOptions options;
        options.flags[0] = false;
        return navigator.readProjectFile(projectFile(), options);
    }
    QByteArray contents(const QString& name) const
    {
        // A file that is missing or cannot be opened gives the same empty array as an empty file,
        // so an empty result alone does not tell them apart.
        QFile data(file(name));
        return data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray();
    }
};

// A notes archive as the notes export packs it: a stream of one compressed byte array that
// holds the base path and the entries (path, bytes).
QByteArray notesArchive(const QList<QPair<QString, QByteArray>>& entries)
{
    QByteArray plain;
    QDataStream inner(&plain, QIODevice::WriteOnly);
    // The stream version is fixed in both layers so that the bytes do not depend on the Qt version
    // in use.
    inner.setVersion(QDataStream::Qt_4_8);
    // The base path names a folder that has nothing to do with the test project. The number of
    // entries follows it, then each path with its bytes.
    inner << QStringLiteral("C:/elsewhere/notes") << qint32(entries.size());
    for (const auto& entry : entries)
        inner << entry.first << entry.second;
    QByteArray archive;
    QDataStream outer(&archive, QIODevice::WriteOnly);
    outer.setVersion(QDataStream::Qt_4_8);
    // The packed bytes go through a second stream, which puts their length in front. This outer
    // length and the size that qCompress stores are what the damaged archives below get wrong or
    // lack.
    outer << qCompress(plain);
    return archive;
}

} // namespace

class TestNavigatorNotes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Entries are written under their file name only, so none leaves the import folder; the
    // HTML files whose names begin with "-" become notes, in archive order.
    void importedArchiveStaysInItsFolder()
    {
        Project project;
        // Taken relative to the project folder, the entry "../x" would land exactly here.
        const QString outside = project.root.filePath(QStringLiteral("x"));
        const QString archive = project.root.filePath(QStringLiteral("visit.nts"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each entry is a different way to name a place outside: a subfolder, a step up, an
        // absolute path, backslashes, and a path that ends in "..". The last one has no file name
        // to fall back on.
        file.write(notesArchive(
            {{QStringLiteral("sub/-1-Site visit.html"), QByteArray("<p>Seen at [[RELPATH]]</p>")},
                {QStringLiteral("../x"), QByteArray("escaped")},
                {QStringLiteral("/tmp/-2-abs.html"), QByteArray("<p>abs</p>")},
                {QStringLiteral("..\\..\\report.html"), QByteArray("r")},
                {QStringLiteral("sub/.."), QByteArray("dots")}}));
        // Closing writes out what is still buffered, so that the import reads the whole archive.
        file.close();

        project.navigator.importNotes(archive);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        QVERIFY(!QFileInfo::exists(outside));
        // The import folder carries the archive's base name and a time stamp, hence the wildcard.
        const QStringList folders
            = QDir(project.file(QString()))
                  .entryList({QStringLiteral("visit.import-*.notes")}, QDir::Dirs);
        QCOMPARE(folders.size(), 1);
        QDir folder(project.file(folders.first()));
        // Four files from five entries, each cut to its last part: "..\\..\\report.html" becomes
        // "report.html", so backslashes separate folders too, and "../x" becomes a plain "x"
        // inside the folder.
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
            (QStringList {"-1-Site visit.html", "-2-abs.html", "report.html", "x"}));
        // "report.html" and "x" were unpacked but do not begin with "-", so they add no notes.
        QCOMPARE(project.titles().size(), 2);
        // The placeholder is replaced by the import folder's name and a slash, a path relative to
        // the project folder.
        QCOMPARE(project.notes().getDocumentSet(0)->document->toPlainText(),
            QStringLiteral("Seen at %1/").arg(folders.first()));
        // The entry without a file name is left out and reported under its full path.
        QVERIFY(project.progress.errors.join('\n').contains(QLatin1String("sub/..")));

        // A second import within the same second finds its folder taken.
        const QString stamp = folders.first().section(QLatin1Char('-'), -1).section('.', 0, 0);
        // The stamp is the part between the last "-" and the dot after it. If the clock has moved
        // on, a second import would get a folder of its own, so the check is made only while the
        // second is the same.
        if (QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) == stamp) {
            // The answer has to be waiting before the import asks. The refused import then adds
            // nothing, so two notes remain.
            project.prompts.enqueue(QMessageBox::Ok);
            project.navigator.importNotes(archive);
            QCOMPARE(project.prompts.askedTitles().value(0), QStringLiteral("Import Notes"));
            QCOMPARE(project.titles().size(), 2);
        }
    }

    void damagedArchiveImportsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The length is given explicitly because the literal contains zero bytes; without it
        // QByteArray would stop at the first one.
        QTest::newRow("not compressed") << QByteArray("\0\0\0\x08garbage!", 12);
        // Here the archive claims far more unpacked data than its 16 bytes could hold, so the
        // claim must not be taken at its word.
        QTest::newRow("huge stated size")
            << QByteArray("\0\0\0\x0c\x7f\xff\xff\xff\x78\x9c\x03\0\0\0\0\x01", 16);
    }
    void damagedArchiveImportsNothing()
    {
        QFETCH(QByteArray, bytes);
        Project project;
        const QString archive = project.root.filePath(QStringLiteral("bad.nts"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        project.navigator.importNotes(archive);
        QCOMPARE(project.titles(), QStringList());
        const QStringList folders
            = QDir(project.file(QString()))
                  .entryList({QStringLiteral("bad.import-*.notes")}, QDir::Dirs);
        // The folder is made even though the archive turns out to be unreadable, and it remains
        // empty.
        QCOMPARE(folders.size(), 1);
        QCOMPARE(QDir(project.file(folders.first())).entryList(QDir::Files), QStringList());
    }

    void notesComeBackOnReopeningAndGoOnClosing()
    {
        Project project;
        // Two notes under the same title, to see how they are told apart after reading.
        project.addNote(QStringLiteral("X"), QStringLiteral("<p>first</p>"));
        project.addNote(QStringLiteral("X"), QStringLiteral("<p>second</p>"));
        QVERIFY(project.save());
        QCOMPARE(testSupport::saveReportLine(project.navigator, QStringLiteral("Writing Notes")),
            QStringLiteral("Writing Notes Documents ... OK"));

        QCOMPARE(project.reopen().code, 1);
        // The first keeps its title and the second gets a number. The text checked next shows that
        // the numbered one is indeed the second note, so order is kept too.
        QCOMPARE(project.titles(), (QStringList {QStringLiteral("X"), QStringLiteral("X~(2)")}));
        QCOMPARE(
            project.notes().getDocumentSet(1)->document->toPlainText(), QStringLiteral("second"));
        QVERIFY(project.progress.messages.contains(QStringLiteral("Reading Notes. Done.")));

        project.navigator.closeProject(false);
        // The notes belong to the open project: closing it empties the model without a call to
        // clear().
        QCOMPARE(project.notes().rowCount(), 0);
    }

    // Two notes with pictures read from the notes file, changed and written, then read again.
    void changedNotesWithPicturesComeBack()
    {
        Project project;
        for (const QString& title : {QStringLiteral("Site"), QStringLiteral("Roof")}) {
            // Both places marked %1 take the title, so the note "Site" shows "Site.png".
            project.addNote(title, QStringLiteral("<p>%1<img src=\"%1.png\"/></p>").arg(title));
            // New notes go to the end, so the one just added is in the last row.
            DocumentSet* set = project.notes().getDocumentSet(project.notes().itemCount() - 1);
            QImage image(4, 3, QImage::Format_RGB32);
            // Different colours reveal pictures that were exchanged between the two notes.
            image.fill(title == QLatin1String("Site") ? Qt::red : Qt::blue);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // The picture is stored twice under the name used in the HTML: as PNG bytes in the
            // set, and as a decoded image in the document. Both are checked after reading.
            set->images.insert(title + QStringLiteral(".png"), png);
            set->document->addResource(
                QTextDocument::ImageResource, QUrl(title + QStringLiteral(".png")), image);
        }
        QVERIFY(project.save());
        QCOMPARE(project.reopen().code, 1);

        // Fetched anew, since reopening replaced the sets made in the loop.
        DocumentSet* roof = project.notes().getDocumentSet(1);
        QCOMPARE(QImage::fromData(roof->images.value(QStringLiteral("Roof.png"))).pixel(0, 0),
            QColor(Qt::blue).rgb());
        roof->setTitle(QStringLiteral("Roof 2"));
        // The flag concerns the note as stored; the test can still change its text through the
        // document.
        roof->readOnly = true;
        roof->document->setHtml(QStringLiteral("<p>new text</p>"));
        roof->setTitle(QStringLiteral("Roof 2"));
        QVERIFY(project.save());
        QCOMPARE(project.reopen().code, 1);

        QCOMPARE(
            project.titles(), (QStringList {QStringLiteral("Site"), QStringLiteral("Roof 2")}));
        // This note was not touched between the two saves, so it shows that a rewritten file also
        // keeps what did not change.
        const DocumentSet* site = project.notes().getDocumentSet(0);
        QCOMPARE(QImage::fromData(site->images.value(QStringLiteral("Site.png"))).pixel(0, 0),
            QColor(Qt::red).rgb());
        const QImage shown
            = site->document
                  ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Site.png")))
                  .value<QImage>();
        // The document can show the picture again after reading: it has its original size of 4 by
        // 3.
        QCOMPARE(shown.size(), QSize(4, 3));
        roof = project.notes().getDocumentSet(1);
        QVERIFY(roof->readOnly);
        // The new text no longer refers to Roof.png, so that picture does not come back with the
        // note.
        QVERIFY(roof->images.isEmpty());
        QCOMPARE(roof->document->toPlainText(), QStringLiteral("new text"));
    }

    // Without notes no file is made; a project whose notes were all deleted keeps none of them.
    void savingWithoutNotes()
    {
        Project project;
        QVERIFY(project.save());
        QVERIFY(!QFileInfo::exists(project.file(QStringLiteral("P.cdoc"))));

        project.addNote(QStringLiteral("Gone"), QStringLiteral("<p>gone</p>"));
        QVERIFY(project.save());
        // A notes file exists at this point, so the next save has old notes that it must not let
        // return.
        QVERIFY(!project.contents(QStringLiteral("P.cdoc")).isEmpty());
        // Deletes the notes in memory only; the file on disk still holds "Gone" until the next
        // save.
        project.notes().clear();

        QVERIFY(project.save());
        QCOMPARE(project.reopen().code, 1);
        QCOMPARE(project.titles(), QStringList());
    }

    void notesFileThatCannotBeWrittenFailsTheSave()
    {
        Project project;
        // A folder under the name of the notes file makes writing fail, without relying on file
        // permissions.
        QDir().mkpath(project.file(QStringLiteral("P.cdoc")));
        project.addNote(QStringLiteral("N"), QStringLiteral("<p>n</p>"));

        QVERIFY(!project.save());
        QCOMPARE(testSupport::saveReportLine(project.navigator, QStringLiteral("Writing Notes")),
            QStringLiteral("Writing Notes Documents ... ERRORS"));
        // The failed save does not cost the user the note: it is still in memory.
        QCOMPARE(project.titles(), QStringList {QStringLiteral("N")});
        // With the project open, an empty file name is an error. The same call after closing,
        // further down, returns 0 although a note is there, so the result depends on the open
        // project and not just on the notes.
        QCOMPARE(project.navigator.writeNotesFile(QFileInfo()), -1);

        project.navigator.closeProject(false);
        project.addNote(QStringLiteral("N"), QStringLiteral("<p>n</p>"));
        QCOMPARE(project.navigator.writeNotesFile(QFileInfo()), 0);
    }

    // A damaged file adds the notes whole before the damage, is reported, and the templates are
    // not read in its place. The opening names it among the unread files and the next save
    // keeps it as it is.
    void damagedNotesFileKeepsTheNotesBeforeTheDamage()
    {
        Project project;
        project.addNote(QStringLiteral("A"), QStringLiteral("<p>a</p>"));
        project.addNote(QStringLiteral("B"), QStringLiteral("<p>b</p>"));
        project.addNote(QStringLiteral("Cut"), QStringLiteral("<p>cut</p>"));
        QVERIFY(project.save());
        const QByteArray written = project.contents(QStringLiteral("P.cdoc"));
        // Cutting five bytes off the end hits the last note, "Cut", and leaves "A" and "B" whole.
        const QByteArray damaged = written.left(written.size() - 5);
        project.root.writeFile(QStringLiteral("project/P.cdoc"), damaged);
        // This template would show up among the titles if a damaged notes file were treated like a
        // missing one.
        project.root.writeFile(QStringLiteral("project/P.templates/Notes.html"), "<p>template</p>");

        const basic::ErrorCode opened = project.reopen();
        // The project does open, but with 2 in place of 1 to say that a file was not read in full;
        // the message gives its path.
        QCOMPARE(opened.code, 2);
        const QString path = project.file(QStringLiteral("P.cdoc"));
        QVERIFY(opened.message().contains(path));
        QCOMPARE(project.titles(), (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(project.notes().getDocumentSet(1)->document->toPlainText(), QStringLiteral("b"));
        QVERIFY(std::any_of(project.progress.errors.cbegin(), project.progress.errors.cend(),
            [&path](const QString& error) { return error.contains(path); }));

        // A note added afterwards goes beside the damaged file, which stays as it is.
        project.addNote(QStringLiteral("C"), QStringLiteral("<p>c</p>"));
        QVERIFY(project.save());
        QCOMPARE(project.contents(QStringLiteral("P.cdoc")), damaged);
        // The save succeeds by writing to P.cdoc.new and says so in its last error line.
        QVERIFY(project.progress.errors.last().contains(path + ".new"));
        QVERIFY(project.navigator.readNotesData(path + ".new"));
        const QStringList titles = project.titles();
        // Reading adds to the notes already there: A, B and C in memory and the same three from
        // the new file make six. Their titles now clash, so the last is checked by its beginning
        // and may carry a number.
        QCOMPARE(titles.size(), 6);
        QVERIFY2(titles.last().startsWith(QStringLiteral("C")), qPrintable(titles.last()));
    }

    // Without a notes file the templates of the folder become notes, sorted by name ignoring
    // case.
    void templatesBecomeNotesWithTheirImages()
    {
        Project project;
        // [[RELPATH]] is for the program to replace, while [[ABS]] belongs to this test, which
        // puts a real path in its place below. The images are one beside the template, one that
        // does not exist, and three spellings of one picture outside.
        project.root.writeFile(QStringLiteral("project/P.templates/a.notes.html"),
            "<html><head><title>Site</title></head><body>"
            "<a href=\"[[RELPATH]]plan.pdf\">plan</a><img src=\"img.png\"/>"
            "<img src=\"missing.png\"/><img src=\"[[ABS]]\"/><img src=\"file://[[ABS]]\"/>"
            "<img src=\"../outside.png\"/></body></html>");
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(project.file(QStringLiteral("P.templates/img.png"))));
        // Pictures elsewhere on the machine stay out of the note, by any name.
        const QString outside = project.file(QStringLiteral("outside.png"));
        // The picture does exist and can be read, so its absence from the note is a decision of
        // the reader and no failed load.
        QVERIFY(image.save(outside));
        const QString templateFile = project.file(QStringLiteral("P.templates/a.notes.html"));
        QByteArray html = testSupport::readFile(templateFile);
        html.replace("[[ABS]]", outside.toUtf8());
        project.root.writeFile(QStringLiteral("project/P.templates/a.notes.html"), html);
        // Sorted with regard to case, the capital N would come before "a" and put "Intro" first.
        project.root.writeFile(QStringLiteral("project/P.templates/Notes1.html"),
            "<html><head><title>Intro</title></head><body>intro</body></html>");
        // Neither this file nor the next becomes a note: "readme.html" does not fit the naming,
        // and "x.NOTES.html" shows that the suffix is matched with its case.
        project.root.writeFile(QStringLiteral("project/P.templates/readme.html"), "<p>readme</p>");
        project.root.writeFile(QStringLiteral("project/P.templates/x.NOTES.html"), "<p>x</p>");

        QCOMPARE(project.reopen().code, 1);

        QCOMPARE(project.titles(), (QStringList {QStringLiteral("Site"), QStringLiteral("Intro")}));
        const DocumentSet& site = *project.notes().getDocumentSet(0);
        // The note remembers the template it came from as a file URL.
        QCOMPARE(site.document->metaInformation(QTextDocument::DocumentUrl),
            QUrl::fromLocalFile(project.file(QStringLiteral("P.templates/a.notes.html")))
                .toString());
        QStringList links;
        // The link targets are read from the character formats, where QTextDocument keeps them
        // after parsing the HTML.
        for (const QTextFormat& format : site.document->allFormats())
            if (format.isCharFormat() && !format.toCharFormat().anchorHref().isEmpty())
                links.append(format.toCharFormat().anchorHref());
        // The placeholder became the template folder's path relative to the project,
        // "P.templates/", in front of "plan.pdf".
        QCOMPARE(links, QStringList {QStringLiteral("P.templates/plan.pdf")});
        QImage stored;
        QVERIFY(stored.loadFromData(site.images.value(QStringLiteral("img.png")), "PNG"));
        QCOMPARE(stored.pixelColor(1, 1), QColor(Qt::red));
        QVERIFY(site.images.contains(QStringLiteral("missing.png")));
        // An image that cannot be loaded keeps its name with empty bytes, so the reference is
        // still known. The three outside names are treated the same way.
        QVERIFY(site.images.value(QStringLiteral("missing.png")).isEmpty());
        for (const QString& name :
            {outside, QStringLiteral("file://") + outside, QStringLiteral("../outside.png")}) {
            QVERIFY2(site.images.contains(name), qPrintable(name));
            QVERIFY2(site.images.value(name).isEmpty(), qPrintable(name));
        }
    }

    // A file outside the project folder keeps its absolute folder.
    void templateOutsideTheProjectKeepsItsFolder()
    {
        Project project;
        const QString outside = project.root.writeFile(
            QStringLiteral("elsewhere/t.notes.html"), "<a href=\"[[RELPATH]]x\">x</a>");

        // The second file does not exist. It is passed over, which is why one note is expected and
        // not two.
        project.navigator.replaceNotesRelativePaths(
            {outside, project.file(QStringLiteral("none.notes.html"))});

        QCOMPARE(project.notes().rowCount(), 1);
        // The folder lies outside the project, so the placeholder becomes the absolute folder and
        // a slash, giving a link that ends in "elsewhere/x".
        QVERIFY(project.notes().itemText(0).contains(
            QFileInfo(outside).absolutePath() + QStringLiteral("/x")));
    }
};

VELMAR_TEST(TestNavigatorNotes)
#include "tst_navigatornotes.moc"
