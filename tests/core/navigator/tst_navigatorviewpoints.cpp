/*
 * Checks how the viewpoints of a project are saved to and read from P.vp.xml, the file that stands
 * beside P.pfs. Each test builds a ViewpointProject on its own temporary folder, changes
 * viewpoints or files there, and then saves or reads through the navigator. The results are judged
 * by the viewpoint model, the save report, the recorded progress messages and the bytes on disk.
 * Most of the damage tests follow one path: a file that cannot be read whole is left as it is,
 * saves go to a copy named with ".new", and a mended or removed file changes which of the two is
 * read next.
 */
#include "../viewpoints/viewpointfixture.h"
#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <viewpoints/viewpointmodel.h>

#include <domainBim/domaingeometry.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/xqglwidget.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using testSupport::sorted;

namespace {

// A file that cannot be opened gives an empty array, so a missing file and an empty one look the
// same to the caller.
QByteArray content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A viewpoint file cut after its first elements.
const QByteArray damagedList = "<?xml version=\"1.0\"?>\n<vpList><viewpointlist>";

// A navigator with a 3D view and the application version, which saves into and opens from
// the folder "project" of a temporary folder.
struct ViewpointProject
{
    // Members are destroyed in reverse order: the view and the progress go before the navigator,
    // which was given raw pointers to both. The destructor body therefore detaches them first. The
    // temporary folder is declared first and so goes last.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);

    ViewpointProject()
    {
        config.versionMajor = 3;
        config.versionMinor = 0;
        config.versionPatch = 0;
        config.versionBuild = 17;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        // The navigator gets a plain pointer; the unique_ptr keeps the ownership, so a test that
        // drops the view has to detach it here first.
        navigator.setGLWidget(view.get());
        QDir(root.path()).mkpath(QStringLiteral("project"));
    }
    ~ViewpointProject()
    {
        // The project is closed while the view and the progress still exist; only then are they
        // taken away from the navigator.
        navigator.closeProject(false);
        navigator.setGLWidget(nullptr);
        navigator.removeProgress(&progress);
    }

    // An empty name gives the path of the project folder itself, which some tests use to make or
    // list entries in it.
    QString file(const QString& name) const
    {
        return root.filePath(QStringLiteral("project/") + name);
    }
    // Dereferences without a check, so the navigator must have a viewpoint model whenever this is
    // called.
    velmarCore::ViewPointModel& viewpoints() const { return *navigator.getViewPointModel(); }
    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    // The saves of all tests go through here with the same flags. The result is false as soon as
    // the viewpoint file cannot be written, even if that is the only failure.
    bool saveTo(const QString& projectFile)
    {
        return navigator.saveProjectWait(0, false, false, projectFile);
    }
    // The report line that begins with the text.
    QString line(const QString& begin) const
    {
        // Gives an empty string when no report line begins with the text, which a test can use to
        // show that a step was not reported.
        return testSupport::saveReportLine(navigator, begin);
    }
};

// The identifier ends up in the written file, so tests search the file content for it to see which
// file a save wrote.
void addViewpoint(ViewpointProject& project, const QString& id)
{
    project.viewpoints().addViewpoint(
        0, new xqtgl::xQGLView(id, QStringLiteral("me"), QDateTime::currentDateTime()));
}

} // namespace

// In these tests readProjectFile gives code 1 when the project was read without damage and code 2
// when its viewpoint file is damaged. A code of 2 still leaves a usable project that can be
// changed and saved.
class TestNavigatorViewpoints : public QObject
{
    Q_OBJECT

private slots:
    // Singletons are reset before each test as well as after it, so a test does not depend on what
    // ran earlier in the same process.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void viewpointsTravelWithTheProject()
    {
        ViewpointProject saved;
        testSupport::addTestElements(saved.navigator);
        QCOMPARE(saved.view->getViewpointModel(), &saved.viewpoints());
        domainGeometry3D::Project* geometry = saved.geometry();
        // Everything is hidden first, so that the visible set to be stored is exactly e1 and e2.
        // The selected e3 is not among them, which keeps the two stored sets distinguishable.
        geometry->setVisibleAll(false);
        geometry->setVisibleList({geometry->findObject(QStringLiteral("e1"), nullptr),
                                     geometry->findObject(QStringLiteral("e2"), nullptr)},
            true);
        geometry->setSelected(geometry->findObject(QStringLiteral("e3"), nullptr), true);
        auto* viewpoint = new xqtgl::xQGLView(
            QStringLiteral("vp1"), QStringLiteral("me"), QDateTime::currentDateTime());
        viewpoint->setName(QStringLiteral("first"));
        // Set before storeElementSets takes the sets from the project; e3 has to come back as
        // selected after the reopening below.
        viewpoint->saveSel = true;
        saved.viewpoints().storeElementSets(viewpoint);
        saved.viewpoints().addViewpoint(0, viewpoint);

        const QString projectFile = saved.file(QStringLiteral("P.pfs"));
        const QString vpFile = saved.file(QStringLiteral("P.vp.xml"));
        QVERIFY(saved.saveTo(projectFile));
        // When the file is really written, this line ends without a result and the line naming the
        // file carries the OK. Compare the "Up to date" further down, where nothing is written.
        QCOMPARE(saved.line(QStringLiteral("Writing View Points")),
            QStringLiteral("Writing View Points ... "));
        QCOMPARE(saved.line(QStringLiteral("Writing viewpoints to file")),
            QStringLiteral("Writing viewpoints to file [%1] ...OK").arg(vpFile));
        QVERIFY(!saved.viewpoints().isModified());
        QVERIFY(content(vpFile).contains("saved=\""));

        // A second navigator with its own model reads the file, so what it shows can only come
        // from disk and not from the memory of the first.
        ViewpointProject opened;
        model::OpenProjectOptions options;
        options.flags[0] = false;
        options.flags[1] = false;
        const basic::ErrorCode result = opened.navigator.readProjectFile(projectFile, options);
        QVERIFY2(result.code == 1, qPrintable(result.text));
        QVERIFY(opened.progress.messages.contains(
            QStringLiteral("Reading View Points from [%1].").arg(vpFile)));
        QVERIFY(opened.progress.messages.contains(QStringLiteral("Reading Viewpoints. Done.")));
        QCOMPARE(opened.viewpoints().rowCount(), 1);
        const xqtgl::xQGLView* read = opened.viewpoints().getViewpointById(QStringLiteral("vp1"));
        QVERIFY(read);
        QCOMPARE(read->name, QStringLiteral("first"));
        // Sorted before comparing, because the order of the stored identifiers is not part of what
        // is checked.
        QCOMPARE(sorted(read->getViewpointData()->visible), QStringList({"e1", "e2"}));
        QCOMPARE(sorted(read->getViewpointData()->selected), QStringList({"e3"}));
        // Filling the list from the file must not count as a change, or the next save would write
        // the file again.
        QVERIFY(!opened.viewpoints().isModified());

        // Unchanged since opening, the file is not written again.
        QFile::remove(vpFile);
        QVERIFY(opened.saveTo(projectFile));
        QCOMPARE(opened.line(QStringLiteral("Writing View Points")),
            QStringLiteral("Writing View Points ... Up to date"));
        // The file was removed before the save, so a write would have brought it back.
        QVERIFY(!QFile::exists(vpFile));

        // Closing empties the list.
        QVERIFY(opened.navigator.closeProject(false));
        QCOMPARE(opened.viewpoints().rowCount(), 0);
        QVERIFY(!opened.viewpoints().isModified());
    }

    void unwritableViewpointFileIsAnError()
    {
        ViewpointProject project;
        project.viewpoints().addViewpoint(0,
            new xqtgl::xQGLView(
                QStringLiteral("v"), QStringLiteral("me"), QDateTime::currentDateTime()));
        // A folder where the file should go: nothing can replace it.
        QVERIFY(QDir(project.file(QString())).mkdir(QStringLiteral("P.vp.xml")));
        // The folder now standing at P.vp.xml makes only the viewpoint file fail; the path of
        // P.pfs itself is free.
        const QString projectFile = project.file(QStringLiteral("P.pfs"));
        QVERIFY(!project.saveTo(projectFile));
        // The line also holds the path, so only its last six characters, the length of "ERRORS",
        // are compared.
        QCOMPARE(project.line(QStringLiteral("Writing viewpoints to file")).right(6),
            QStringLiteral("ERRORS"));
        // After a failed write the viewpoints still count as unsaved, so a later save tries again.
        QVERIFY(project.viewpoints().isModified());
        QCOMPARE(project.navigator.getSaveReport().last(),
            QStringLiteral("Error(s) saving Project %1 !").arg(projectFile));
    }

    void withoutAViewNoViewpointFileIsWritten()
    {
        ViewpointProject project;
        // Detached before the view is deleted, otherwise the navigator would keep a pointer to a
        // widget that is gone.
        project.navigator.setGLWidget(nullptr);
        project.view.reset();
        project.viewpoints().addViewpoint(0,
            new xqtgl::xQGLView(
                QStringLiteral("v"), QStringLiteral("me"), QDateTime::currentDateTime()));
        QVERIFY(project.saveTo(project.file(QStringLiteral("P.pfs"))));
        // No report line at all, not even "Up to date", and yet the save succeeds with a modified
        // viewpoint in the list.
        QCOMPARE(project.line(QStringLiteral("Writing View Points")), QString());
        QVERIFY(!QFile::exists(project.file(QStringLiteral("P.vp.xml"))));
    }

    // A damaged file gives the viewpoints read whole before the damage, without the sections
    // after it, and stays as it is.
    void damagedViewpointFileKeepsTheViewpointsBeforeTheDamage()
    {
        ViewpointProject project;
        // The list with viewpoint "a" is closed; the damage begins at vptVEList, which is opened
        // and not ended. So one viewpoint counts as read whole.
        const QString path = project.root.writeFile(QStringLiteral("project/P.vp.xml"),
            QByteArrayLiteral("<?xml version=\"1.0\"?>\n<vpList><viewpointlist>"
                              "<vpt ID=\"a\" name=\"a\"/></viewpointlist><vptVEList>"));
        // Set beforehand so that the check below shows the reading itself clearing the flag, even
        // when it ends in an error.
        project.viewpoints().setModified(true);
        project.navigator.readViewpoints(path);
        QCOMPARE(project.viewpoints().rowCount(), 1);
        QVERIFY(!project.viewpoints().isModified());
        QCOMPARE(project.progress.errors.size(), 1);
        // Only the beginning is compared, since the reason after the colon comes from the reader.
        QVERIFY(project.progress.errors.first().startsWith(
            QStringLiteral("Could not read file [%1]: ").arg(path)));

        // The start is announced, but the closing "Reading Viewpoints. Done." does not follow a
        // damaged file.
        QCOMPARE(project.progress.messages,
            QStringList({QStringLiteral("Reading View Points from [%1].").arg(path)}));

        // A missing file reads nothing and says nothing.
        project.navigator.readViewpoints(project.file(QStringLiteral("none.vp.xml")));
        // The counts are still those of the damaged file, so the missing one added neither an
        // error nor a message.
        QCOMPARE(project.progress.errors.size(), 1);
        QCOMPARE(project.progress.messages.size(), 1);

        // A later viewpoint change does not write over the damaged file, but beside it.
        const QByteArray damaged = content(path);
        project.viewpoints().addViewpoint(0,
            new xqtgl::xQGLView(
                QStringLiteral("v"), QStringLiteral("me"), QDateTime::currentDateTime()));
        QVERIFY(project.saveTo(project.file(QStringLiteral("P.pfs"))));
        QCOMPARE(content(path), damaged);
        QVERIFY(project.progress.errors.last().contains(path + ".new"));
        project.navigator.readViewpoints(path + ".new");
        // readViewpoints adds to the list and does not empty it. The list held "a" and "v", the
        // copy holds the same two, and reading it gives 2 + 2 = 4 rows.
        QCOMPARE(project.viewpoints().rowCount(), 4);
    }


    // What another local user puts at the name of the copy beside a damaged file is neither
    // read in place of the file nor written through: the save takes the next free name.
    void plantedCopyBesideADamagedFileIsLeftAlone_data()
    {
        // Each row puts something different at the name of the copy: false makes a link to
        // victim.xml, true makes a folder.
        QTest::addColumn<bool>("folder");
        QTest::newRow("link to a file outside") << false;
        QTest::newRow("folder") << true;
    }
    void plantedCopyBesideADamagedFileIsLeftAlone()
    {
        QFETCH(bool, folder);
        ViewpointProject project;
        const QString projectFile = project.file(QStringLiteral("P.pfs"));
        addViewpoint(project, QStringLiteral("theirs"));
        QVERIFY(project.saveTo(projectFile));
        // These are the bytes of a whole viewpoint file that holds "theirs". If the link were
        // followed on reading, that viewpoint would show up in the list.
        const QByteArray outside = content(project.file(QStringLiteral("P.vp.xml")));
        const QString victim = project.root.writeFile(QStringLiteral("victim.xml"), outside);
        QVERIFY(project.navigator.closeProject(false));
        const QString path = project.root.writeFile(QStringLiteral("project/P.vp.xml"), damagedList);
        const QString beside = path + QStringLiteral(".new");
        QVERIFY(folder ? QDir().mkpath(beside) : QFile::link(victim, beside));

        QCOMPARE(project.navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 2);
        // damagedList breaks off before any viewpoint, so a single row here would have to come
        // from the linked file.
        QCOMPARE(project.viewpoints().rowCount(), 0);
        addViewpoint(project, QStringLiteral("added"));
        QVERIFY(project.saveTo(projectFile));
        QCOMPARE(content(path), damagedList);
        // Unchanged bytes show that the save did not write through the link.
        QCOMPARE(content(victim), outside);
        // isDir follows links, so it is false for the link to a file; isSymLink then tells that
        // the link itself was not replaced by a plain file.
        QCOMPARE(QFileInfo(beside).isDir(), folder);
        QCOMPARE(QFileInfo(beside).isSymLink(), !folder);
        // With P.vp.xml.new taken, the copy goes to P.vp.xml.new-2.
        QVERIFY(content(beside + QStringLiteral("-2")).contains("added"));
    }

    // A damaged file that the user mends from an older copy, whose time it keeps (a backup put
    // back), is the project's file again: it is read, not the copy a save wrote beside it.
    void fileMendedFromAnOlderCopyIsReadAgain()
    {
        ViewpointProject project;
        const QString projectFile = project.file(QStringLiteral("P.pfs"));
        addViewpoint(project, QStringLiteral("backup"));
        QVERIFY(project.saveTo(projectFile));
        // Kept outside the project folder, so that it can be put back later without being taken
        // for one of the project's own files.
        const QString backup = project.root.writeFile(
            QStringLiteral("backup.xml"), content(project.file(QStringLiteral("P.vp.xml"))));
        QVERIFY(project.navigator.closeProject(false));
        const QString path = project.root.writeFile(QStringLiteral("project/P.vp.xml"), damagedList);
        QCOMPARE(project.navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 2);
        addViewpoint(project, QStringLiteral("beside"));
        QVERIFY(project.saveTo(projectFile));
        // Both files now exist: the damaged P.vp.xml and the newer copy with "beside". This is the
        // state in which the next opening has to choose.
        QVERIFY(content(path + QStringLiteral(".new")).contains("beside"));
        QVERIFY(project.navigator.closeProject(false));

        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(backup, path));
        QFile mended(path);
        // setFileTime works only on an open file, hence the opening although nothing is written to
        // it.
        QVERIFY(mended.open(QIODevice::ReadWrite));
        // An hour back makes the mended file older than the copy, so a choice by the newer time
        // alone would pick the wrong one.
        QVERIFY(mended.setFileTime(
            QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        mended.close();
        QCOMPARE(project.navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 1);
        // One row, "backup", shows that the copy was neither read instead of the file nor added to
        // it.
        QCOMPARE(project.viewpoints().rowCount(), 1);
        QVERIFY(project.viewpoints().getViewpointById(QStringLiteral("backup")));
        addViewpoint(project, QStringLiteral("after"));
        QVERIFY(project.saveTo(projectFile));
        // Saves return to the project's own file once it could be read whole.
        QVERIFY(content(path).contains("after"));
    }


    // A damaged file that the user removes, as the box at the opening offers, gives way to the
    // copy a save wrote beside it: the project shows what it held, and the next save writes the
    // file again.
    void removedDamagedFileGivesWayToItsCopy()
    {
        ViewpointProject project;
        const QString projectFile = project.file(QStringLiteral("P.pfs"));
        // Saved once so that there is a P.pfs to open; the viewpoint file is then put in place by
        // hand.
        QVERIFY(project.saveTo(projectFile));
        QVERIFY(project.navigator.closeProject(false));
        const QString path = project.root.writeFile(QStringLiteral("project/P.vp.xml"), damagedList);
        QCOMPARE(project.navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 2);
        addViewpoint(project, QStringLiteral("beside"));
        QVERIFY(project.saveTo(projectFile));
        QVERIFY(project.navigator.closeProject(false));

        QVERIFY(QFile::remove(path));
        // The missing file is reported through the progress but does not lower the result: the
        // code is 1, since the copy can be read whole.
        QCOMPARE(project.navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 1);
        QCOMPARE(project.viewpoints().rowCount(), 1);
        QVERIFY(project.viewpoints().getViewpointById(QStringLiteral("beside")));
        QVERIFY(project.progress.errors.join(QLatin1Char('\n')).contains(
            QStringLiteral("The file [%1] is missing").arg(path)));
        addViewpoint(project, QStringLiteral("after"));
        QVERIFY(project.saveTo(projectFile));
        // The save writes the whole list, so the viewpoint taken from the copy moves into the file
        // along with the new one.
        QVERIFY(content(path).contains("beside"));
        QVERIFY(content(path).contains("after"));
    }

    // The viewpoints added while the file is damaged live in the copy beside it: the next
    // opening reads them back from there and the saves keep writing that one copy, until the
    // user mends the file itself, which is then read again.
    void viewpointsAddedBesideADamagedFileComeBack()
    {
        ViewpointProject project;
        const QString projectFile = project.file(QStringLiteral("P.pfs"));
        QVERIFY(project.saveTo(projectFile));
        QVERIFY(project.navigator.closeProject(false));
        const QByteArray damaged = "<?xml version=\"1.0\"?>\n<vpList><viewpointlist>";
        const QString path = project.root.writeFile(QStringLiteral("project/P.vp.xml"), damaged);
        const QString beside = path + QStringLiteral(".new");
        // Closes first so that each opening starts from an empty list; otherwise the row counts
        // below could include viewpoints left in memory.
        const auto reopen = [&project, &projectFile] {
            project.navigator.closeProject(false);
            return project.navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code;
        };
        const auto add = [&project](const QString& name) {
            project.viewpoints().addViewpoint(
                0, new xqtgl::xQGLView(name, QStringLiteral("me"), QDateTime::currentDateTime()));
        };

        QCOMPARE(reopen(), 2);
        add(QStringLiteral("first"));
        QVERIFY(project.saveTo(projectFile));
        // The code stays 2 as long as the damaged file is there, even though the viewpoint itself
        // comes back from the copy.
        QCOMPARE(reopen(), 2);
        QCOMPARE(project.viewpoints().rowCount(), 1);
        add(QStringLiteral("second"));
        QVERIFY(project.saveTo(projectFile));
        QCOMPARE(content(path), damaged);
        // The second save reuses the copy it was read from. A further name such as P.vp.xml.new-2
        // would match the pattern and make the list longer.
        QCOMPARE(QDir(project.file(QString())).entryList({QStringLiteral("P.vp.xml*")}),
            QStringList({QStringLiteral("P.vp.xml"), QStringLiteral("P.vp.xml.new")}));
        QCOMPARE(reopen(), 2);
        // "first" and "second", each once: the second save replaced the content of the copy with
        // the whole list.
        QCOMPARE(project.viewpoints().rowCount(), 2);

        // The user puts the copy in place of the damaged file: it is the project's file again.
        project.navigator.closeProject(false);
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(beside, path));
        QFile mended(path);
        QVERIFY(mended.open(QIODevice::ReadWrite));
        // Here the mended file is newer than the copy, the opposite of the case with the older
        // backup; both must lead back to the file itself.
        QVERIFY(mended.setFileTime(
            QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        mended.close();
        QCOMPARE(reopen(), 1);
        // File and copy hold the same two viewpoints at this point, so reading both would give 4
        // rows instead of 2.
        QCOMPARE(project.viewpoints().rowCount(), 2);
        add(QStringLiteral("third"));
        QVERIFY(project.saveTo(projectFile));
        QVERIFY(content(path).contains("third"));
        // The copy is still on disk but no longer takes part: the save went to the file alone.
        QVERIFY(!content(beside).contains("third"));
    }
};

VELMAR_TEST(TestNavigatorViewpoints)
#include "tst_navigatorviewpoints.moc"
