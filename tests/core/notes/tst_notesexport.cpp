/*
 * Checks how notes leave a project as an HTML folder, an archive or a mail attachment, and how an
 * archive enters another project. Each test builds a project in a temporary folder, adds notes to
 * its model and exports them, either by a direct call with a list of notes or through a button
 * that acts on the rows selected in the table. Results are read back from disk and from the
 * messages. Dialog answers are queued in the order in which they will be asked.
 */
#include <notes/commentwidget.h>
#include <textediting/texteditpanels.h>
#include <viewpoints/commentdocumentsmodel.h>

#include "../viewpoints/viewpointfixture.h"

#include <navigator/appconfig.h>

#include <basic/email.h>
#include <basic/packedstream.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

using velmarCore::CommentDocumentsModel;
using velmarCore::DocumentSet;
using velmarCoreGui::CommentWidget;

namespace {

// Makes the missing folders first and replaces an existing file. The file is closed on return, so
// its bytes can be read by the code under test. A failed open marks the test as failed but leaves
// only this helper.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps the order of the archive and drops the folders from the paths, so comparisons check the
// order as well. An unreadable archive gives one telling entry, which cannot be mistaken for an
// empty one.
QStringList entryNames(const QString& archive)
{
    basic::PackedArchive packed;
    if (basic::ZipUnzip::readPackedFiles(archive, packed).failed())
        return {QStringLiteral("unreadable")};
    QStringList names;
    for (const basic::PackedFile& file : packed.files)
        names << QFileInfo(file.path).fileName();
    return names;
}

// A project in a temporary folder whose notes the editor lists, every one selected.
struct NotesProject
{
    // Members are destroyed in reverse order: the editor goes first, while the scripted prompts
    // and the project it points to still exist.
    testSupport::ViewpointFixture project;
    testSupport::ScopedPrompts prompts;
    CommentWidget editor;

    NotesProject() { editor.setProject(&project.navigator); }
    CommentDocumentsModel& notes() { return *project.navigator.getCommentDocumentsModel(); }
    QString path(const QString& name) const { return project.folder.filePath(name); }
    // The plain pointer is taken before ownership moves to the model; it stays usable as long as
    // the model keeps the note.
    DocumentSet* addNote(const QString& title, const QString& html)
    {
        auto set = std::make_unique<DocumentSet>();
        DocumentSet* added = set.get();
        set->document->setHtml(html);
        set->setTitle(title);
        notes().addDocumentSet(std::move(set));
        return added;
    }
    // A picture is stored twice under one name: as PNG bytes in the note's own store and as a
    // decoded resource of its document. The name has to equal the source given in the HTML for the
    // two to meet.
    void addImage(DocumentSet* note, const QString& name)
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        note->images.insert(name, png);
        note->document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    void selectAll() { editor.ui.tableView->selectAll(); }
    // Lists the notes by row, which decides the numbers in the exported file names.
    QList<DocumentSet*> all()
    {
        QList<DocumentSet*> sets;
        for (int row = 0; row < notes().itemCount(); ++row)
            sets << notes().getDocumentSet(row);
        return sets;
    }
};

// The folders an export left beside its archive: any folder of notes copies.
QStringList stagingFolders(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.notes")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// Notes leaving and entering a project: HTML files, the notes archive and its mailing.
class TestNotesExport : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // A note that names a file of another user's home goes into no archive; its own project's
    // files do, with their links rewritten.
    void archivePacksOnlyFilesOfTheProject()
    {
        NotesProject project;
        testSupport::TempFolder elsewhere;
        const QString secret = elsewhere.filePath(QStringLiteral("id_rsa"));
        writeFile(secret, "private key");
        writeFile(project.path(QStringLiteral("docs/plan.pdf")), "plan");
        writeFile(project.path(QStringLiteral("docs/link.pdf")), QByteArray());
        // The link lies inside the project folder but leads to the file outside it, so checking
        // the path as written would not be enough.
        QVERIFY(QFile::link(secret, project.path(QStringLiteral("docs/key.txt"))));
        // The outside file is named in three ways: by its absolute path, through the link in docs,
        // and by a path relative to the project folder. None of them may bring it into the
        // archive.
        project.addNote(QStringLiteral("Visit"),
            QStringLiteral("<a href=\"docs/plan.pdf\">plan</a> <a href=\"%1\">key</a> "
                           "<a href=\"docs/key.txt\">linked</a> <a href=\"%2\">up</a>")
                .arg(secret,
                    QDir(project.project.navigator.getProjectDirectory())
                        .relativeFilePath(secret)));

        const QString archive = project.path(QStringLiteral("out.nts"));
        const QString message = project.editor.exportNotesArchive(archive, project.all());
        // One linked file is packed, followed by the note and the viewpoints. The note's file name
        // is built from its row and title: row 0 and "Visit" give "-0-Visit.html".
        QCOMPARE(entryNames(archive),
            QStringList({QStringLiteral("plan.pdf"), QStringLiteral("-0-Visit.html"),
                QStringLiteral("viewpoints.vpxml")}));
        QVERIFY(message.startsWith(
            QStringLiteral("Exported\n1 documents to file\n[%1].").arg(archive)));
        // Files that were left out are named in the message, so the user learns that the archive
        // is incomplete.
        QVERIFY(message.contains(secret));
        QVERIFY(message.contains(QStringLiteral("docs/key.txt")));

        basic::PackedArchive packed;
        QVERIFY(basic::ZipUnzip::readPackedFiles(archive, packed).succeeded());
        // Entry 1 is the note, as the list compared above fixes the order. Its link to
        // "docs/plan.pdf" has lost the folder and gained a placeholder that stands for the place
        // of unpacking.
        const QString html = QString::fromLocal8Bit(packed.files.at(1).contents);
        QVERIFY(html.contains(QStringLiteral("href=\"[[RELPATH]]plan.pdf\"")));
        // The contents are searched and not just the names, since a copy could have been packed
        // under another name.
        for (const basic::PackedFile& file : packed.files)
            QVERIFY(!file.contents.contains("private key"));
        // The copies gathered for the archive are gone; only the archive stays.
        QCOMPARE(stagingFolders(QFileInfo(archive).absolutePath()), QStringList());
    }

    // A folder that cannot take the staging folder, and an archive that cannot be written
    // after the staging went well, never give a message of success.
    void failedExportIsReported()
    {
        NotesProject project;
        project.addNote(QStringLiteral("Visit"), QStringLiteral("<p>x</p>"));
        const QString archive = project.path(QStringLiteral("missing/out.nts"));
        QVERIFY(project.editor.exportNotesArchive(archive, project.all())
                    .startsWith(QStringLiteral("The notes archive [%1] could not be written.")
                                    .arg(archive)));
        // The export must not create the missing folder on its own.
        QVERIFY(!QFileInfo::exists(archive));

        // A folder bearing the archive's name blocks the writing of the file, although its parent
        // folder accepts new entries.
        const QString folderArchive = project.path(QStringLiteral("archive.nts"));
        QVERIFY(QDir().mkpath(folderArchive));
        const QString message = project.editor.exportNotesArchive(folderArchive, project.all());
        QVERIFY2(
            message.startsWith(
                QStringLiteral("The notes archive [%1] could not be written.").arg(folderArchive)),
            qPrintable(message));
        QCOMPARE(stagingFolders(project.path(QString())), QStringList());
    }

    void archiveImportsIntoAnotherProject()
    {
        NotesProject source;
        xqtgl::xQGLView* viewpoint
            = source.project.add(QStringLiteral("Site A"), QStringLiteral("v1"));
        Q_UNUSED(viewpoint)
        writeFile(source.path(QStringLiteral("docs/plan.pdf")), "plan");
        // The note refers to a file, a viewpoint and a picture, so one round trip covers the three
        // kinds of reference.
        DocumentSet* first = source.addNote(QStringLiteral("Plan"),
            QStringLiteral("<p>see <a href=\"docs/plan.pdf\">plan</a> "
                           "<a href=\"vp;Site A\">view</a><img src=\"p.png\"/></p>"));
        source.addImage(first, QStringLiteral("p.png"));
        first->document->setHtml(first->document->toHtml());
        // A second note of the same title forces the export to tell the two apart.
        source.addNote(QStringLiteral("Plan"), QStringLiteral("<p>second</p>"));
        const QString archive = source.path(QStringLiteral("visit.nts"));
        source.editor.exportNotesArchive(archive, source.all());
        // The repeated title gets "~(2)" added, in addition to the different row numbers 0 and 1.
        QCOMPARE(entryNames(archive),
            QStringList({QStringLiteral("p.png"), QStringLiteral("plan.pdf"),
                QStringLiteral("-0-Plan.html"), QStringLiteral("-1-Plan~(2).html"),
                QStringLiteral("viewpoints.vpxml")}));

        // The target has a temporary folder of its own, so whatever is found there must have come
        // out of the archive.
        NotesProject target;
        target.prompts.enqueue(QStringList {archive});
        target.editor.ui.toolButtonImport->click();
        QCOMPARE(target.notes().itemCount(), 2);
        const DocumentSet* imported = target.notes().getDocumentSet(0);
        // The row number and the file ending are stripped again, while "~(2)" stays part of the
        // second title.
        QCOMPARE(imported->title(), QStringLiteral("Plan"));
        QCOMPARE(target.notes().getDocumentSet(1)->title(), QStringLiteral("Plan~(2)"));
        QCOMPARE(imported->document->toPlainText(), first->document->toPlainText());
        QVERIFY(!QImage::fromData(imported->images.value(QStringLiteral("p.png"))).isNull());
        QVERIFY(target.project.model().getViewpointByName(QStringLiteral("Site A"), true));
        // The linked file is unpacked into a folder whose name holds 14 digits. The pattern leaves
        // their value open and captures the whole path, which is then opened below the target's
        // folder to show that the link really leads to the file.
        QRegularExpression link(
            QStringLiteral("href=\"([^\"]*\\.import-\\d{14}\\.notes/plan\\.pdf)\""));
        const QRegularExpressionMatch match = link.match(imported->document->toHtml());
        QVERIFY(match.hasMatch());
        QFile plan(target.path(match.captured(1)));
        QVERIFY(plan.open(QIODevice::ReadOnly));
        QCOMPARE(plan.readAll(), QByteArray("plan"));
    }

    void htmlExportStaysInItsFolder()
    {
        NotesProject project;
        DocumentSet* note = project.addNote(
            QStringLiteral("../../escape"), QStringLiteral("<img src=\"a.png\"/>"));
        project.addImage(note, QStringLiteral("a.png"));
        // Written as named, this picture would land one level above the chosen folder, which is
        // the project folder itself; that is where the test looks for it afterwards.
        project.addImage(note, QStringLiteral("../b.png"));
        note->document->setHtml(QStringLiteral("<img src=\"a.png\"/><img src=\"../b.png\"/>"));
        // The title is set again because the HTML was replaced in between, so the export sees this
        // title whatever the new content did to it.
        note->setTitle(QStringLiteral("../../escape"));
        const QString out = project.path(QStringLiteral("out"));
        QDir().mkpath(out);
        project.selectAll();
        // Two questions follow in this order: the folder to export to, and the closing message to
        // confirm.
        project.prompts.enqueue(out);
        project.prompts.enqueue(int(QMessageBox::Ok));
        project.editor.getExportWidget()->getToolButtonExportHTML()->click();
        // Both slashes of the title become underscores, so "../../escape" turns into a single file
        // name. Of the two pictures only a.png is written.
        QCOMPARE(QDir(out).entryList(QDir::Files),
            QStringList({QStringLiteral("-0-.._.._escape.html"), QStringLiteral("a.png")}));
        QVERIFY(!QFileInfo::exists(project.path(QStringLiteral("b.png"))));
        QCOMPARE(project.prompts.askedTexts().last(),
            QStringLiteral("Exported 1 documents to directory\n[%1].").arg(out));
    }

    void sendingHandsTheArchiveToTheMailProgram()
    {
        NotesProject project;
        project.addNote(QStringLiteral("Visit"), QStringLiteral("<p>x</p>"));
        velmarCore::AppConfig config {
            QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
        config.emailProgram = QStringLiteral("mailer");
        config.emailArguments
            = QStringList {QStringLiteral("--attach"), QStringLiteral("$TMPFILE")};
        config.emailSubject = QStringLiteral("Notes");
        project.project.navigator.setApplicationConfig(&config);
        QStringList started;
        // The navigator gives out a copy, so the changed object has to be handed back before the
        // button is clicked.
        basic::Email email = project.project.navigator.getEmail();
        // Records the command and reports a successful start without running a program. The
        // archive's path is expected where the arguments held "$TMPFILE".
        email.setLauncher([&started](const QString& program, const QStringList& arguments) {
            started << program << arguments;
            return true;
        });
        project.project.navigator.setEmail(email);
        project.selectAll();
        project.editor.getExportWidget()->getToolButtonSendArchive()->click();
        const QString archive = project.path(QStringLiteral("notes-export.nts"));
        QCOMPARE(
            started, QStringList({QStringLiteral("mailer"), QStringLiteral("--attach"), archive}));
        QCOMPARE(entryNames(archive),
            QStringList({QStringLiteral("-0-Visit.html"), QStringLiteral("viewpoints.vpxml")}));
        // A successful hand-over asks and reports nothing; a prompt without a queued answer would
        // be counted here.
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
    }

    void sendingNeedsASavedProject()
    {
        NotesProject project;
        project.addNote(QStringLiteral("Visit"), QStringLiteral("<p>x</p>"));
        // Empty project information stands for a project that has not been saved, and so has no
        // folder for the archive.
        project.project.navigator.setProjectInfo(domainBim::NavigatorProjectInfo());
        project.selectAll();
        project.prompts.enqueue(int(QMessageBox::Ok));
        project.editor.getExportWidget()->getToolButtonSendArchive()->click();
        QCOMPARE(project.prompts.askedTexts(),
            QStringList {QStringLiteral("Please save project first.")});
        // The refusal must come before anything is written.
        QVERIFY(QDir(project.path(QString()))
                    .entryList(QStringList {QStringLiteral("*.nts")})
                    .isEmpty());
    }

    void noSelectionAsksForOne()
    {
        // The note is listed but its row is left unselected, so the button finds nothing to
        // export. It has to say so and must not leave the panel open.
        NotesProject project;
        project.addNote(QStringLiteral("Visit"), QStringLiteral("<p>x</p>"));
        project.prompts.enqueue(int(QMessageBox::Ok));
        project.editor.getExportWidget()->getToolButtonExportArchive()->click();
        QCOMPARE(project.prompts.askedTexts(), QStringList {QStringLiteral("No notes selected!")});
        QVERIFY(project.editor.getExportWidget()->isHidden());
    }
};

VELMAR_TEST(TestNotesExport)
#include "tst_notesexport.moc"
