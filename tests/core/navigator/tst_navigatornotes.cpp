#include "testnavigator.h"

#include <viewpoints/commentdocumentsmodel.h>

#include <basic/identifiers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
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
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    Project()
    {
        testSupport::setVersion(navigator);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new domainGeometry3D::Model(basic::createId()));
        navigator.saveProjectWait(0, false, false, projectFile());
    }
    ~Project()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    QString file(const QString& name) const
    {
        return root.filePath(QStringLiteral("project/") + name);
    }
    QString projectFile() const { return file(QStringLiteral("P.pfs")); }
    CommentDocumentsModel& notes() const { return *navigator.getCommentDocumentsModel(); }
    void addNote(const QString& title, const QString& html)
    {
        auto set = std::make_unique<DocumentSet>();
        set->document->setHtml(html);
        set->setTitle(title);
        notes().addDocumentSet(std::move(set));
    }
    QStringList titles() const
    {
        QStringList titles;
        for (int row = 0; row < notes().itemCount(); ++row)
            titles.append(notes().getDocumentSet(row)->title());
        return titles;
    }
    bool save() { return navigator.saveProjectWait(0, false, false, projectFile()); }
    basic::ErrorCode reopen()
    {
        navigator.closeProject(false);
        model::OpenProjectOptions options;
        options.flags[0] = false;
        return navigator.readProjectFile(projectFile(), options);
    }
    QByteArray contents(const QString& name) const
    {
        QFile data(file(name));
        return data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray();
    }
};

} // namespace

class TestNavigatorNotes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void notesComeBackOnReopeningAndGoOnClosing()
    {
        Project project;
        project.addNote(QStringLiteral("X"), QStringLiteral("<p>first</p>"));
        project.addNote(QStringLiteral("X"), QStringLiteral("<p>second</p>"));
        QVERIFY(project.save());
        QCOMPARE(testSupport::saveReportLine(project.navigator, QStringLiteral("Writing Notes")),
            QStringLiteral("Writing Notes Documents ... OK"));

        QCOMPARE(project.reopen().code, 1);
        QCOMPARE(project.titles(), (QStringList {QStringLiteral("X"), QStringLiteral("X~(2)")}));
        QCOMPARE(
            project.notes().getDocumentSet(1)->document->toPlainText(), QStringLiteral("second"));
        QVERIFY(project.progress.messages.contains(QStringLiteral("Reading Notes. Done.")));

        project.navigator.closeProject(false);
        QCOMPARE(project.notes().rowCount(), 0);
    }

    // Without notes no file is made; a project whose notes were all deleted keeps none of them.
    void savingWithoutNotes()
    {
        Project project;
        QVERIFY(project.save());
        QVERIFY(!QFileInfo::exists(project.file(QStringLiteral("P.cdoc"))));

        project.addNote(QStringLiteral("Gone"), QStringLiteral("<p>gone</p>"));
        QVERIFY(project.save());
        QVERIFY(!project.contents(QStringLiteral("P.cdoc")).isEmpty());
        project.notes().clear();

        QVERIFY(project.save());
        QCOMPARE(project.reopen().code, 1);
        QCOMPARE(project.titles(), QStringList());
    }

    void notesFileThatCannotBeWrittenFailsTheSave()
    {
        Project project;
        QDir().mkpath(project.file(QStringLiteral("P.cdoc")));
        project.addNote(QStringLiteral("N"), QStringLiteral("<p>n</p>"));

        QVERIFY(!project.save());
        QCOMPARE(testSupport::saveReportLine(project.navigator, QStringLiteral("Writing Notes")),
            QStringLiteral("Writing Notes Documents ... ERRORS"));
        QCOMPARE(project.titles(), QStringList {QStringLiteral("N")});
        QCOMPARE(project.navigator.writeNotesFile(QFileInfo()), -1);

        project.navigator.closeProject(false);
        project.addNote(QStringLiteral("N"), QStringLiteral("<p>n</p>"));
        QCOMPARE(project.navigator.writeNotesFile(QFileInfo()), 0);
    }

    // A damaged file adds no note, is reported, and the templates are not read in its place.
    void damagedNotesFileChangesNothing()
    {
        Project project;
        project.addNote(QStringLiteral("A"), QStringLiteral("<p>a</p>"));
        project.addNote(QStringLiteral("B"), QStringLiteral("<p>b</p>"));
        QVERIFY(project.save());
        const QByteArray written = project.contents(QStringLiteral("P.cdoc"));
        project.root.writeFile(QStringLiteral("project/P.cdoc"), written.left(written.size() - 5));
        project.root.writeFile(QStringLiteral("project/P.templates/Notes.html"), "<p>template</p>");

        QCOMPARE(project.reopen().code, 1);
        QCOMPARE(project.notes().rowCount(), 0);
        const QString path = project.file(QStringLiteral("P.cdoc"));
        QVERIFY(std::any_of(project.progress.errors.cbegin(), project.progress.errors.cend(),
            [&path](const QString& error) { return error.contains(path); }));
    }

    // Without a notes file the templates of the folder become notes, sorted by path.
    void templatesBecomeNotesWithTheirImages()
    {
        Project project;
        project.root.writeFile(QStringLiteral("project/P.templates/a.notes.html"),
            "<html><head><title>Site</title></head><body>"
            "<a href=\"[[RELPATH]]plan.pdf\">plan</a><img src=\"img.png\"/>"
            "<img src=\"missing.png\"/></body></html>");
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(project.file(QStringLiteral("P.templates/img.png"))));
        project.root.writeFile(QStringLiteral("project/P.templates/Notes1.html"),
            "<html><head><title>Intro</title></head><body>intro</body></html>");
        project.root.writeFile(QStringLiteral("project/P.templates/readme.html"), "<p>readme</p>");
        project.root.writeFile(QStringLiteral("project/P.templates/x.NOTES.html"), "<p>x</p>");

        QCOMPARE(project.reopen().code, 1);

        QCOMPARE(project.titles(), (QStringList {QStringLiteral("Intro"), QStringLiteral("Site")}));
        const DocumentSet& site = *project.notes().getDocumentSet(1);
        QCOMPARE(site.document->metaInformation(QTextDocument::DocumentUrl),
            QUrl::fromLocalFile(project.file(QStringLiteral("P.templates/a.notes.html")))
                .toString());
        QStringList links;
        for (const QTextFormat& format : site.document->allFormats())
            if (format.isCharFormat() && !format.toCharFormat().anchorHref().isEmpty())
                links.append(format.toCharFormat().anchorHref());
        QCOMPARE(links, QStringList {QStringLiteral("P.templates/plan.pdf")});
        QImage stored;
        QVERIFY(stored.loadFromData(site.images.value(QStringLiteral("img.png")), "PNG"));
        QCOMPARE(stored.pixelColor(1, 1), QColor(Qt::red));
        QVERIFY(site.images.contains(QStringLiteral("missing.png")));
        QVERIFY(site.images.value(QStringLiteral("missing.png")).isEmpty());
    }

    // A file outside the project folder keeps its absolute folder.
    void templateOutsideTheProjectKeepsItsFolder()
    {
        Project project;
        const QString outside = project.root.writeFile(
            QStringLiteral("elsewhere/t.notes.html"), "<a href=\"[[RELPATH]]x\">x</a>");

        project.navigator.replaceNotesRelativePaths(
            {outside, project.file(QStringLiteral("none.notes.html"))});

        QCOMPARE(project.notes().rowCount(), 1);
        QVERIFY(project.notes().itemText(0).contains(
            QFileInfo(outside).absolutePath() + QStringLiteral("/x")));
    }
};

VELMAR_TEST(TestNavigatorNotes)
#include "tst_navigatornotes.moc"
