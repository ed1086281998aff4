/*
 * Exercises saving a project under a new file name: what is carried into the target folder, what
 * must stay untouched there and in the old one, and how a refusal or a failure leaves things. Most
 * tests start from SaveAsFixture, which saves a small project to "old", fills "old" and "new" with
 * sibling files and then runs Save As by a direct call or through scripted dialog answers.
 * Outcomes are read from the status, the save report, the recorded prompts and the disk. Where the
 * content matters, the saved file is opened again, so that the test sees what was stored and not
 * what is still in memory.
 */
#include "richproject.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/metadata.h>

#include <basic/identifiers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QtTest>

namespace {

// The storage format is the only setting that varies. A project that reads a saved file back is
// set up here too, so that it runs with the same version and format as the one that wrote it.
void configure(velmarCore::NavigatorProject& navigator, int storageFormat)
{
    velmarCore::AppConfig config(QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
    config.versionMajor = 3;
    config.versionMinor = 0;
    config.versionPatch = 0;
    config.storageFormat = storageFormat;
    navigator.setApplicationConfig(&config);
}

// A project "old/P.pfs" with a geometry model "M" imported from "Bridge.ifc" (elements e1 and
// e2) and the sibling folders and files that only save-as carries along; the folder "new"
// already holds files of someone else.
struct SaveAsFixture
{
    // Members are destroyed in reverse order, so the folder declared first outlives the navigator
    // that has its project files there.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    // The stored model's file name.
    QString modelFile;

    explicit SaveAsFixture(int storageFormat = domainBim::ApplicationConfig::StorageZr2)
    {
        configure(navigator, storageFormat);
        navigator.setProgress(&progress);
        domainBim::DomainGeometry* geometry = navigator.getDomainGeometry();
        // The default model is a separate object from "M" below. Tests that look at the models by
        // name have to leave it out.
        geometry->getProject()->setDefaultModel(new domainGeometry3D::Model(basic::createId()));
        domainGeometry3D::Model* model
            = geometry->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        // The base name "Bridge" matters to aModelSourceNameIsRefusedWithTheOwnFormat, which saves
        // the project as "Bridge.pfs" and as "Bridge2.pfs".
        model->getMetaData().setExportFileName(QStringLiteral("/sources/Bridge.ifc"));
        auto* top = geometry->findContainer(model->getID(), QStringLiteral("top"));
        for (const char* id : {"e1", "e2"})
            model->getRepository()->addObject(new domainGeometry3D::GenericElement(
                top, QString::fromLatin1(id), QString::fromLatin1(id)));
        QDir(root.path()).mkpath(QStringLiteral("old"));
        // This save comes before the stored model name is read below and before the sibling files
        // are written, so those files are additions next to a finished project and not something
        // the save produced.
        QVERIFY(navigator.saveProjectWait(0, false, false, path(QStringLiteral("old/P.pfs"))));
        modelFile = model->getMetaData().getProjectFileName();
        // Names that begin with the project's name follow the new one:
        // "old/P.templates/report.html" is expected as "new/Q.templates/report.html". Names
        // without it, such as "DbInputForm.html", are expected unchanged. Each file has its own
        // content, so a comparison also shows where a copy came from.
        root.writeFile(QStringLiteral("old/P.templates/report.html"), "template");
        root.writeFile(QStringLiteral("old/P.automation/run.xml"), "automation");
        root.writeFile(QStringLiteral("old/P.automation/steps/one.xml"), "step");
        root.writeFile(QStringLiteral("old/velmar.modules/module.js"), "module");
        root.writeFile(QStringLiteral("old/DbInputForm.html"), "form");
        root.writeFile(QStringLiteral("old/P.set/s.xml"), "set");
        root.writeFile(QStringLiteral("old/P.textures/wood.png"), "wood");
        root.writeFile(QStringLiteral("new/notes.txt"), "foreign notes");
        // This file and the next sit exactly where carried files would land, but with other
        // content. "new/Q.automation" holds run.xml and lacks steps/one.xml, which shows that the
        // folders are merged file by file: the present file is kept, the absent one is added.
        root.writeFile(QStringLiteral("new/velmar.modules/module.js"), "foreign module");
        root.writeFile(QStringLiteral("new/Q.automation/run.xml"), "kept automation");
    }
    ~SaveAsFixture()
    {
        // The navigator holds a pointer to progress, which is declared after it and therefore
        // destroyed before it. It has to be taken out here, while both still exist.
        navigator.removeProgress(&progress);
        navigator.closeProject(false);
    }

    QString path(const QString& relative) const { return root.filePath(relative); }
    // A file that is missing or can't be opened reads as empty, so comparing with non-empty
    // content also checks that the file exists.
    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Returns the status that saveProjectAs writes. The tests expect 1 for a finished save, 0 for
    // a refused name and -1 for a save that failed and was taken back; -2 appears where another
    // project's file may not be replaced. The variable starts at 0, so 0 is also what remains if
    // the call leaves it alone.
    int saveAs(const QString& relative)
    {
        int status = 0;
        navigator.saveProjectAs(path(relative), status);
        return status;
    }
    // The last line of the report sums up the save: the tests expect it to start with "Project "
    // after success and with "Error(s) saving Project" after failure.
    QString finalLine() const
    {
        const QStringList& report = navigator.getSaveReport();
        return report.isEmpty() ? QString() : report.last();
    }
};

} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in "_data",
// which supply the rows for the test of the same name. init and cleanup run around every row, so
// rows do not build on each other.
class TestNavigatorSaveAs : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Saves into a folder where the model's stored file name is already taken, then checks the
    // carried files, the files that were there before, the old project and finally the new one by
    // opening it in a second navigator.
    void savedAsProjectReopensWithItsModels()
    {
        SaveAsFixture fixture;
        // A file of another project that has the model's stored name.
        const QString foreign = QStringLiteral("new/") + fixture.modelFile;
        fixture.root.writeFile(foreign, "foreign model");

        QCOMPARE(fixture.saveAs(QStringLiteral("new/Q.pfs")), 1);
        QVERIFY2(fixture.finalLine().startsWith(QStringLiteral("Project ")),
            qPrintable(fixture.navigator.getSaveReport().join(QLatin1Char('\n'))));
        QCOMPARE(fixture.navigator.getProjectInfo().getFileName(),
            fixture.path(QStringLiteral("new/Q.pfs")));

        QCOMPARE(
            fixture.read(QStringLiteral("new/Q.templates/report.html")), QByteArray("template"));
        QCOMPARE(
            fixture.read(QStringLiteral("new/Q.automation/steps/one.xml")), QByteArray("step"));
        QCOMPARE(fixture.read(QStringLiteral("new/DbInputForm.html")), QByteArray("form"));
        QCOMPARE(fixture.read(QStringLiteral("new/Q.set/s.xml")), QByteArray("set"));
        QCOMPARE(fixture.read(QStringLiteral("new/Q.textures/wood.png")), QByteArray("wood"));
        // What the folder held before stays as it was.
        QCOMPARE(fixture.read(QStringLiteral("new/notes.txt")), QByteArray("foreign notes"));
        QCOMPARE(fixture.read(QStringLiteral("new/velmar.modules/module.js")),
            QByteArray("foreign module"));
        QCOMPARE(fixture.read(QStringLiteral("new/Q.automation/run.xml")),
            QByteArray("kept automation"));
        // The foreign file keeps its name and content, so model "M" has to be stored under another
        // name. Finding "e2" after the reopening below shows that the new project refers to that
        // other file.
        QCOMPARE(fixture.read(foreign), QByteArray("foreign model"));
        // The former project is untouched.
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("old/P.pfs"))));
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("old/") + fixture.modelFile)));

        velmarCore::NavigatorProject reopened;
        configure(reopened, domainBim::ApplicationConfig::StorageZr2);
        model::OpenProjectOptions options;
        options.flags[0] = false;
        QCOMPARE(
            reopened.readProjectFile(fixture.path(QStringLiteral("new/Q.pfs")), options).code, 1);
        domainGeometry3D::Project* geometry = reopened.getDomainGeometry()->getProject();
        QStringList names;
        // The default model is skipped by comparing pointers. The count of exactly one "M" below
        // then fails both for a lost model and for one that was read twice.
        for (const model::IModel* model : geometry->getModels())
            if (dynamic_cast<const domainGeometry3D::Model*>(model) != geometry->getDefaultModel())
                names.append(model->getName());
        // The results are taken before the project is closed and checked afterwards. A failing
        // check returns from the test at once, and this order closes the project in either case.
        const bool found = geometry->findObject(QStringLiteral("e2"), nullptr);
        reopened.closeProject(false);
        QCOMPARE(names.count(QStringLiteral("M")), 1);
        QVERIFY(found);
    }

    // A clash run whose results were never opened keeps them in the project saved under a new
    // name: they wait in the old project's result file until the save reads them.
    void unopenedClashResultsGoWithTheProject()
    {
        SaveAsFixture fixture;
        using namespace domainClashDetection;
        ClashDetectionProject* clashes = fixture.navigator.getDomainClashDetection()->getProject();
        auto* model = new ClashDetectionModel(
            clashes, QStringLiteral("model-cd"), QStringLiteral("Checks"), QStringLiteral("root"));
        auto* run = new ClashDetectionRun(clashes, model->getRoot(), QStringLiteral("run"),
            QStringLiteral("R1"));
        model->getRepository()->addObject(run);
        model->getRepository()->addObject(
            new ClashDetectionResultItem(run, QStringLiteral("result"), QStringLiteral("Clash 1")));
        clashes->addModel(model);
        model->getMetaData().addModification();
        QVERIFY(fixture.navigator.saveProjectWait(
            0, false, false, fixture.path(QStringLiteral("old/P.pfs"))));
        // Closing drops the results held in memory. After the reopening below they exist only in
        // the result file in "old", which is the state this test needs.
        fixture.navigator.closeProject(false);

        // The list holds plain pointers to runs that belong to the project's models, so it is
        // collected afresh for each use and must not be used after the project is closed.
        auto runsOf = [](velmarCore::NavigatorProject& navigator) {
            QList<ClashDetectionRun*> runs;
            for (model::IModel* m : navigator.getDomainClashDetection()->getProject()->getModels())
                if (auto* clashModel = dynamic_cast<ClashDetectionModel*>(m))
                    ClashDetectionProject::collectRuns(clashModel->getRoot(), runs, 2, 0);
            return runs;
        };
        model::OpenProjectOptions options;
        options.flags[0] = false;
        QCOMPARE(fixture.navigator
                     .readProjectFile(fixture.path(QStringLiteral("old/P.pfs")), options)
                     .code,
            1);
        QCOMPARE(runsOf(fixture.navigator).size(), 1);
        // Without this check the test could pass for the wrong reason: results already in memory
        // would be written to the new project anyway. Nothing between here and the save may load
        // them or ask for them.
        QVERIFY(runsOf(fixture.navigator).first()->hasUnreadResults());
        QCOMPARE(fixture.saveAs(QStringLiteral("new/Q.pfs")), 1);

        velmarCore::NavigatorProject reopened;
        configure(reopened, domainBim::ApplicationConfig::StorageZr2);
        QCOMPARE(
            reopened.readProjectFile(fixture.path(QStringLiteral("new/Q.pfs")), options).code, 1);
        const QList<ClashDetectionRun*> runs = runsOf(reopened);
        QCOMPARE(runs.size(), 1);
        // Results are loaded on demand, so the children can be counted only after this call, and
        // only while the project is open.
        QCOMPARE(runs.first()->loadResults(nullptr).code, 1);
        const int results = runs.first()->childCount();
        reopened.closeProject(false);
        QCOMPARE(results, 1);
    }

    // A copy saved beside its original, below it, in a folder of its own or among the files of
    // another copy of the project is a project of its own: edited and saved, it changes no byte
    // of a file that was there before, and each opens with what it holds.
    void aCopySharesNoFileWithItsOriginal_data()
    {
        // The paths are relative to the test's root folder. "held" is the hardest case: it already
        // contains files with the same names and bytes as the project's own, so a stored name
        // taken over unchecked would hit one of them.
        QTest::addColumn<QString>("copy");
        QTest::newRow("same folder") << QStringLiteral("project/Q.pfs");
        QTest::newRow("subfolder") << QStringLiteral("project/sub/Q.pfs");
        QTest::newRow("folder beside") << QStringLiteral("beside/Q.pfs");
        QTest::newRow("folder of another copy") << QStringLiteral("held/Q.pfs");
    }
    // The order of the steps carries the test. The files are copied to "held" while the project is
    // closed, the snapshot is taken after that copy and before Save As, and the edits come after
    // Save As, so that any write reaching an older file shows up as a difference.
    void aCopySharesNoFileWithItsOriginal()
    {
        QFETCH(QString, copy);
        testSupport::RichProject project;
        project.build();
        QVERIFY(project.save());
        QVERIFY(project.navigator.closeProject(false));
        // The same project copied by hand into the folder "held".
        const QMap<QString, QByteArray> saved = testSupport::filesBelow(project.folder());
        for (auto it = saved.begin(); it != saved.end(); ++it)
            project.root.writeFile(QStringLiteral("held/") + it.key(), it.value());
        QCOMPARE(project.open().code, 1);
        const QMap<QString, QByteArray> before = testSupport::filesBelow(project.root.path());

        int status = 0;
        project.navigator.saveProjectAs(project.root.filePath(copy), status);
        QCOMPARE(status, 1);
        // Three kinds of content are changed, each kept by a different part of the project: a
        // clash result, a note and a task with a link. Each raises one of the counts compared at
        // the end by one.
        project.addClashResult(QStringLiteral("Clash 3"));
        project.addNote(QStringLiteral("Second note"));
        auto* schedule
            = dynamic_cast<domainActivities::TaskModel*>(project.activities()->getModels().first());
        auto* task = project.activities()->createTask(
            schedule->getRootTask(), QStringLiteral("t-new"), QStringLiteral("new"));
        project.activities()->getLinkSet()->addLink(task,
            project.geometry()->findObject(QStringLiteral("e0"), nullptr), QStringLiteral("ann"),
            testSupport::RichProject::monday());
        schedule->getMetaData().setModified();
        // After Save As the navigator stands at the copy, so this save is meant for the copy
        // alone.
        project.navigator.saveProjectNoDialog();
        QVERIFY2(project.navigator.lastSaveSucceeded(),
            qPrintable(project.navigator.getSaveReport().join(QLatin1Char('\n'))));
        QVERIFY(project.navigator.closeProject(false));

        const QMap<QString, QByteArray> after = testSupport::filesBelow(project.root.path());
        QStringList changed;
        for (auto it = before.begin(); it != before.end(); ++it) {
            // A file that has vanished yields an empty value here and so counts as changed if it
            // had content. Lock files are left out because the first snapshot was taken with the
            // project open and the second with it closed.
            if (!it.key().endsWith(QLatin1String(".lock")) && after.value(it.key()) != it.value())
                changed << it.key();
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral(", "))));

        const auto counts = [&project](const QString& file) {
            project.open(file);
            QList<int> found {
                project.taskLinks(), project.navigator.getCommentDocumentsModel()->itemCount()};
            const QList<domainClashDetection::ClashDetectionRun*> runs = project.runs();
            // -1 stands for a missing run or for results that could not be loaded, which keeps
            // both apart from a run with 0 results. The condition loads the results before
            // childCount counts them.
            found << (runs.isEmpty() || runs.first()->loadResults(nullptr).code < 1
                    ? -1
                    : runs.first()->childCount());
            project.navigator.closeProject(false);
            return found;
        };
        // The order is task links, notes, clash results. The original must still have 4, 1 and 2,
        // while the copy has one more of each: 5, 2 and 3. Equal lists would mean that the edits
        // were lost or had reached both projects.
        QCOMPARE(counts(project.projectFile()), QList<int>({4, 1, 2}));
        QCOMPARE(counts(project.root.filePath(copy)), QList<int>({5, 2, 3}));
    }

    // The model has not changed since the fixture's save, yet it must be written, because the new
    // folder has no file for it. With no foreign file of that name in the way, it keeps its stored
    // name.
    void everyModelIsWrittenAgain()
    {
        SaveAsFixture fixture;
        QCOMPARE(fixture.saveAs(QStringLiteral("new/Q.pfs")), 1);
        const QStringList& report = fixture.navigator.getSaveReport();
        // The two filters leave the report lines that contain both the model's file name and "OK",
        // so one line has to confirm this very file.
        QVERIFY(!report.filter(fixture.modelFile).filter(QStringLiteral("OK")).isEmpty());
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("new/") + fixture.modelFile)));
    }

    // A Save As that fails is taken back whole, through the window as through a call: the
    // project stays at its file, the target keeps only what it held, and the next save writes
    // the project where it was.
    void aFailedCopyIsReported_data()
    {
        QTest::addColumn<bool>("window");
        QTest::newRow("window") << true;
        QTest::newRow("call") << false;
    }
    // The failure comes late enough to test the way back: a directory can't be created where a
    // plain file of that name stands. Disk, project file name and model metadata are then compared
    // with their state before the attempt.
    void aFailedCopyIsReported()
    {
        QFETCH(bool, window);
        SaveAsFixture fixture;
        // A plain file where the textures folder would go.
        fixture.root.writeFile(QStringLiteral("new/Q.textures"), "in the way");
        // Listed after the blocking file was written, so that file is part of what must remain.
        // The list holds only names at the top level, which is why the content of "Q.textures" is
        // checked separately.
        const QStringList held = QDir(fixture.path(QStringLiteral("new")))
                                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Save As may give models new stored names, so the metadata in memory has to be restored
        // as well as the folder.
        const QString modelFile = fixture.navigator.getDomainGeometry()
                                      ->getProject()
                                      ->getDefaultModel()
                                      ->getMetaData()
                                      .getProjectFileName();
        // The queued path answers the file dialog. This overload hands back no status, so the
        // window row relies on the checks below, while the call row also expects -1.
        if (window) {
            fixture.prompts.enqueue(fixture.path(QStringLiteral("new/Q.pfs")));
            fixture.navigator.saveProjectAs();
        } else {
            QCOMPARE(fixture.saveAs(QStringLiteral("new/Q.pfs")), -1);
        }
        // The save was taken back whole.
        QVERIFY(!QFile::exists(fixture.path(QStringLiteral("new/Q.pfs"))));
        QCOMPARE(QDir(fixture.path(QStringLiteral("new")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            held);
        QCOMPARE(fixture.navigator.getProjectInfo().getFileName(),
            fixture.path(QStringLiteral("old/P.pfs")));
        QCOMPARE(fixture.navigator.getDomainGeometry()
                     ->getProject()
                     ->getDefaultModel()
                     ->getMetaData()
                     .getProjectFileName(),
            modelFile);
        QVERIFY(fixture.finalLine().startsWith(QStringLiteral("Error(s) saving Project")));
        QVERIFY(fixture.progress.errors.contains(
            QStringLiteral("Failed to create directory [%1]!")
                .arg(fixture.path(QStringLiteral("new/Q.textures")))));
        QCOMPARE(fixture.read(QStringLiteral("new/Q.textures")), QByteArray("in the way"));

        // A save without a dialog goes to the project's current file. That it succeeds and leaves
        // "new" as it was shows that no trace of the failed target is left in the project.
        fixture.navigator.saveProjectNoDialog();
        QVERIFY(fixture.navigator.lastSaveSucceeded());
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("old/P.pfs"))));
        QCOMPARE(QDir(fixture.path(QStringLiteral("new")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            held);
    }

    void aModelSourceNameIsRefusedWithTheOwnFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refused");
        const int own = domainBim::ApplicationConfig::StorageZrixml;
        const int zr2 = domainBim::ApplicationConfig::StorageZr2;
        // The refusal needs both conditions: the own format and a project base name equal to that
        // of a model's source. "Bridge2" shows that the whole name is compared and not its
        // beginning, and the zr2 row shows that the name alone is no obstacle.
        QTest::newRow("own format, same name") << own << QStringLiteral("new/Bridge.pfs") << true;
        QTest::newRow("own format, other name")
            << own << QStringLiteral("new/Bridge2.pfs") << false;
        QTest::newRow("zr2, same name") << zr2 << QStringLiteral("new/Bridge.pfs") << false;
    }
    void aModelSourceNameIsRefusedWithTheOwnFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, file);
        QFETCH(bool, refused);
        SaveAsFixture fixture(format);
        QCOMPARE(fixture.saveAs(file), refused ? 0 : 1);
        QCOMPARE(QFile::exists(fixture.path(file)), !refused);
        // The refusal is told through a prompt even though the save was started by a call. An
        // accepted name must not bring up that prompt.
        QCOMPARE(
            fixture.prompts.askedTitles().contains(QStringLiteral("Save Project As ...")), refused);
        if (refused) {
            QVERIFY(fixture.prompts.askedTexts().last().contains(QStringLiteral("[Bridge]")));
            QCOMPARE(fixture.navigator.getProjectInfo().getFileName(),
                fixture.path(QStringLiteral("old/P.pfs")));
        }
    }

    // getLastSaveAsFolder is static, so the remembered folder is not tied to one navigator. The
    // cancelled dialog has to come first, because the finished save replaces the value it is
    // checked against.
    void theDialogRemembersTheFolderOfASave()
    {
        SaveAsFixture fixture;
        // Cancelled: nothing is saved, nothing remembered.
        fixture.navigator.saveProjectAs();
        QVERIFY(velmarCore::NavigatorProject::getLastSaveAsFolder().endsWith(QStringLiteral("/P")));
        fixture.prompts.enqueue(fixture.path(QStringLiteral("new/Q.pfs")));
        fixture.navigator.saveProjectAs();
        QCOMPARE(velmarCore::NavigatorProject::getLastSaveAsFolder(),
            fixture.path(QStringLiteral("new")));
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("new/Q.pfs"))));
    }

    // Save As onto another project's file asks in the window, and a call that does not say to
    // replace it is refused with a message: the other project keeps every file.
    void anExistingProjectIsReplacedOnlyWhenSaid()
    {
        SaveAsFixture fixture;
        const QByteArray other = "<project>someone else's</project>";
        const QString target = fixture.root.writeFile(QStringLiteral("new/Q.pfs"), other);

        int status = 0;
        QString refusal;
        // The third argument withholds leave to replace the file. The call then asks nothing and
        // explains itself through the refusal text, which has to name the target.
        fixture.navigator.saveProjectAs(target, status, false, &refusal);
        QCOMPARE(status, -2);
        QVERIFY2(refusal.contains(target), qPrintable(refusal));
        QCOMPARE(fixture.read(QStringLiteral("new/Q.pfs")), other);
        QCOMPARE(fixture.navigator.getProjectInfo().getFileName(),
            fixture.path(QStringLiteral("old/P.pfs")));

        // The window asks; declined, nothing is written.
        fixture.prompts.enqueue(target);
        // Answers are used in the order they were queued: first the path for the file dialog, then
        // the button for the question about replacing. Swapped, each would reach the wrong dialog.
        fixture.prompts.enqueue(int(QMessageBox::No));
        fixture.navigator.saveProjectAs();
        QCOMPARE(fixture.prompts.askedTitles().last(), QStringLiteral("Save Project As ..."));
        QVERIFY(fixture.prompts.askedTexts().last().contains(QDir::toNativeSeparators(target)));
        QCOMPARE(fixture.read(QStringLiteral("new/Q.pfs")), other);
        fixture.prompts.enqueue(target);
        fixture.prompts.enqueue(int(QMessageBox::Yes));
        fixture.navigator.saveProjectAs();
        // The content only has to differ from the other project's. That the project has really
        // moved to the target is shown by its file name in the next check.
        QVERIFY(fixture.read(QStringLiteral("new/Q.pfs")) != other);
        QCOMPARE(fixture.navigator.getProjectInfo().getFileName(), target);

        // Its own file is no other project: saved as itself, nothing is asked.
        const int asked = fixture.prompts.askedTitles().size();
        QCOMPARE(fixture.saveAs(QStringLiteral("new/Q.pfs")), 1);
        QCOMPARE(fixture.prompts.askedTitles().size(), asked);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code has to be included after the definition.
VELMAR_TEST(TestNavigatorSaveAs)
#include "tst_navigatorsaveas.moc"
