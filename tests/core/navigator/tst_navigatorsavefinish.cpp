/*
 * Saves, closes and reopens navigator projects on real files in a temporary folder and compares
 * the files, the save report, the progress messages and the dialogs with what is expected. Most
 * tests build a local Project, whose navigator reports to a recording progress and whose prompts
 * are answered from a queue, so an answer has to be queued before the call that asks for it. The
 * round trips save, clear or close what is in memory and read it back, so that the values compared
 * can only come from disk. The remaining tests drive the script model and the save dialog
 * directly, without a project. Return codes are compared as numbers: 1 for a plain success, 2 for
 * a project opened although one of its files was not read whole, -1 for a failed write.
 */
#include <navigator/navigatorproject.h>

#include <navigator/appconfig.h>
#include <navigator/saveprojectdialog.h>

#include <domainBimGui/savingprogressdialog.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/projectlifecycleinfo.h>
#include <domainBim/tools4d.h>

#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>

#include <model/changerecord.h>

#include <basic/identifiers.h>

#include <domainGeometry3D/quickinfomodel.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace {

// A project with a default model, saved as "P.pfs" into the folder "project" of a temporary
// folder by a navigator of version 3.0.0.
struct Project
{
    // Members are destroyed in reverse order, so the folder declared first outlives the navigator
    // that works on files in it.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config;

    // Only the major version is set here; the tests that change the version rely on the data file
    // then recording 3.0.0. The folder "project" is made up front because the tests put blocking
    // files and folders into it before the first save.
    Project()
    {
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
        geometry()->setDefaultModel(new domainGeometry3D::Model(basic::createId()));
    }
    // Closes with false, so a test that leaves unsaved changes behind raises no question here. The
    // progress is taken off the navigator because it is declared later and is therefore destroyed
    // first, which would leave the navigator with a dangling pointer.
    ~Project()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    QString file(const QString& name) const
    {
        return root.filePath(QStringLiteral("project/") + name);
    }
    QString projectFile() const { return file(QStringLiteral("P.pfs")); }
    // Passes the same path on every call, so repeated saves write over the same project. The
    // dialog is off unless asked for; a test that reads savingLog() has to save with true.
    bool save(bool showDialog = false)
    {
        return navigator.saveProjectWait(0, false, showDialog, projectFile());
    }
    // The log of the last save's dialog, which stays open after the save.
    QString savingLog() const
    {
        const domainBimGui::SavingProgressDialog* dialog = navigator.getFinishedSavingDialog();
        return dialog ? dialog->html() : QString();
    }
    // Closes without a question and reads the file that save() wrote. Unsaved state is lost, which
    // is what lets a test tell stored values from remembered ones.
    basic::ErrorCode reopen()
    {
        navigator.closeProject(false);
        model::OpenProjectOptions options;
        options.flags[0] = false;
        return navigator.readProjectFile(projectFile(), options);
    }
    // The report line that begins with the text.
    QString line(const QString& begin) const
    {
        // The first matching line wins. Without a match the result is an empty string, so a step
        // missing from the report fails the caller's comparison instead of passing unnoticed.
        for (const QString& text : navigator.getSaveReport())
            if (text.startsWith(begin))
                return text;
        return QString();
    }
    // Replaces the version that the project data file records.
    void setFileVersion(const QByteArray& version)
    {
        // A failing QVERIFY returns from this helper only: the test is marked as failed, but its
        // caller runs on.
        QFile data(projectFile());
        QVERIFY(data.open(QIODevice::ReadOnly));
        QByteArray bytes = data.readAll();
        // The same QFile is opened again for writing below, and open() fails on a file that is
        // still open.
        data.close();
        // Without this check a changed attribute format would make the replacement do nothing, and
        // the test would go on with version 3.0.0.
        QVERIFY(bytes.contains("version=\"3.0.0\""));
        bytes.replace("version=\"3.0.0\"", "version=\"" + version + '"');
        // The file is rewritten whole because the length may change: 10.0.0 is one byte longer
        // than 3.0.0.
        QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
        data.write(bytes);
    }
    // Sorted by name, not by time. A folder that does not exist gives an empty list, so a project
    // without messages needs no special case.
    QStringList messageFiles() const
    {
        return QDir(file(QStringLiteral("P.messages"))).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

// QtTest runs the private slots as tests and takes the rows of a test from the slot of the same
// name ending in _data. Each test builds its own objects, so none depends on the files or the
// state of another.
class TestNavigatorSaveFinish : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and after each data row. The test's local Project
    // is already destroyed by then, so nothing of it still uses the singletons being reset.
    void cleanup() { testSupport::resetSingletons(); }

    // Each step's line carries its writer's result; a step that could not write turns the
    // closing lines into errors while the later steps still run.
    void everyStepIsMarkedByItsResult_data()
    {
        // The blocked path is relative to the project folder, and a trailing slash asks for a
        // folder instead of a file. The failing steps are written exactly as the report begins
        // their lines, with the trailing blank, because they are compared as whole strings.
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QStringList>("failing");
        QTest::newRow("saved") << QString() << QStringList();
        // A file where the shared folder belongs: nothing can be written into it.
        QTest::newRow("global folder")
            << QStringLiteral("P.global")
            << QStringList {QStringLiteral("Writing Property Types Bookmarks ... "),
                   QStringLiteral("Writing WebForms Config ... ")};
        // A folder of that name makes it impossible to open the file for writing, whatever rights
        // the user has.
        QTest::newRow("wire modes") << QStringLiteral(
            "P.wms.xml/") << QStringList {QStringLiteral("Writing Wire Mode Schemas ... ")};
        QTest::newRow("cutting lines") << QStringLiteral(
            "P.cut.xml/") << QStringList {QStringLiteral("Writing Cutting Lines ... ")};
        QTest::newRow("regions") << QStringLiteral(
            "P.rgn.xml/") << QStringList {QStringLiteral("Writing Regions of Alignments ... ")};
        // No trailing slash here: the cloud data is a folder, so a plain file takes its place and
        // P.cloud/repo.xml cannot be created.
        QTest::newRow("cloud") << QStringLiteral(
            "P.cloud") << QStringList {QStringLiteral("Writing Cloud Settings and Cache ... ")};
    }
    void everyStepIsMarkedByItsResult()
    {
        QFETCH(QString, blocked);
        QFETCH(QStringList, failing);
        // Has to come before the blocking, since its constructor creates the project folder that
        // the blocked path lies in.
        Project project;
        // A folder where a file belongs, or a file where a folder belongs.
        if (blocked.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(project.file(blocked)));
        else if (!blocked.isEmpty())
            QVERIFY(QFile(project.file(blocked)).open(QIODevice::WriteOnly));
        QSignalSpy saved(&project.navigator, &domainBim::BimProject::projectSaved);

        // Saves with the dialog, since the log and the finished dialog are examined below. A
        // single failing step is enough to make the whole save return false.
        QCOMPARE(project.save(true), failing.isEmpty());

        // Seven steps are checked in each row, not just the blocked one. With P.global blocked,
        // the bookmarks and the web forms end in ERRORS and the other five still have to end in
        // OK.
        for (const QString& step : {QStringLiteral("Writing Wire Mode Schemas ... "),
                 QStringLiteral("Writing Cloud Settings and Cache ... "),
                 QStringLiteral("Writing Session Data ... "),
                 QStringLiteral("Writing Cutting Lines ... "),
                 QStringLiteral("Writing Regions of Alignments ... "),
                 QStringLiteral("Writing Property Types Bookmarks ... "),
                 QStringLiteral("Writing WebForms Config ... ")})
            QCOMPARE(project.line(step),
                step + (failing.contains(step) ? QStringLiteral("ERRORS") : QStringLiteral("OK")));
        // The project data file itself is written in each row, because the rows block only files
        // and folders beside it.
        QVERIFY(project.line(QStringLiteral("Writing project data file [P.pfs]"))
                    .endsWith(QStringLiteral("OK")));
        // Only a save that put its files in place announces the project.
        QCOMPARE(saved.count(), failing.isEmpty() ? 1 : 0);
        const QString fileName = project.projectFile();
        if (failing.isEmpty()) {
            // The closing line goes to two places: it ends the report and is also the last
            // progress message. After a failed save it arrives among the progress errors instead.
            QCOMPARE(project.navigator.getSaveReport().last(),
                QStringLiteral("Project %1 saved.").arg(fileName));
            QCOMPARE(project.progress.messages.last(), project.navigator.getSaveReport().last());
            QVERIFY(project.savingLog().endsWith(
                QStringLiteral("<font color=\"#32cd32\"><b>Project saved.</b></font>")));
            // An OK in the report is not taken as proof; the files have to exist. The name is
            // passed on so that a failure tells which one is missing.
            for (const QString& written :
                {QStringLiteral("P.wms.xml"), QStringLiteral("P.cut.xml"),
                    QStringLiteral("P.rgn.xml"), QStringLiteral("P.global/cfgTools4D.xml"),
                    QStringLiteral("P.global/cfgWebForms.xml"), QStringLiteral("P.cloud/repo.xml")})
                QVERIFY2(QFile::exists(project.file(written)), qPrintable(written));
        } else {
            QCOMPARE(project.navigator.getSaveReport().last(),
                QStringLiteral("Error(s) saving Project %1 !").arg(fileName));
            QCOMPARE(project.progress.errors.last(), project.navigator.getSaveReport().last());
            QVERIFY(project.savingLog().endsWith(
                QStringLiteral("<font color=\"#ff0000\"><b>Error(s) writing Project!</b></font>")));
        }
        // Checked after failed saves too: an error must not leave the depth raised or the running
        // dialog set. The finished dialog is held separately, so it can stay open while
        // getSavingDialog() already returns null.
        QCOMPARE(project.navigator.getSaveDepth(), 0);
        QVERIFY(!project.navigator.getSavingDialog());
        // The finished dialog waits for nobody: no prompt ran it.
        QVERIFY(project.prompts.askedTitles().isEmpty());
        QVERIFY(project.navigator.getFinishedSavingDialog()->isVisible());
    }

    // The 4D settings have no line of their own: a failure shows as an error line.
    void calculationConfigFailureIsAnError()
    {
        Project project;
        // The file takes the place of the folder that cfgTools4D.xml goes into. The temporary
        // QFile closes at the end of the statement and leaves an empty file behind.
        QVERIFY(QFile(project.file(QStringLiteral("P.global"))).open(QIODevice::WriteOnly));

        QVERIFY(!project.save());

        // This looks for a whole entry of the list, not for a part of one, so the message has to
        // name the full path of the file.
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("Could not write file [%1].")
                .arg(project.file(QStringLiteral("P.global/cfgTools4D.xml")))));
    }

    void settingsComeBackOnReopening()
    {
        Project project;
        // The reference is used again after closing and reopening, so the navigator has to keep
        // the same manager object and only change its contents.
        velmarCore::WebFormsManager& forms = project.navigator.getWebFormsManager();
        forms.setBookmark(QStringLiteral("https://forms.example/a"), QStringLiteral("A"));
        forms.setBookmark(QStringLiteral("https://forms.example/b"), QStringLiteral("B"));
        forms.setHomeForm(QStringLiteral("https://forms.example/b"));
        domainBim::CalculationConfig& calculation
            = project.navigator.getTools4D()->getCalculationConfig();
        calculation.setPcRoot(QStringLiteral("pc-1"));
        calculation.setBsRoot(QStringLiteral("bs-2"));
        calculation.setCalendarID(QStringLiteral("cal-3"));
        QVERIFY(project.save());
        // Emptied after the save, so that the three values compared below have to come from the
        // file.
        calculation.clear();

        QCOMPARE(project.reopen().code, 1);

        QCOMPARE(forms.projectBookmarks().size(), 2);
        // The second bookmark is still the second one, so the file keeps their order as well as
        // their names.
        QCOMPARE(forms.projectBookmarks().at(1).name, QStringLiteral("B"));
        QCOMPARE(forms.homeForm(), QStringLiteral("https://forms.example/b"));
        QCOMPARE(calculation.getPcRoot(), QStringLiteral("pc-1"));
        QCOMPARE(calculation.getBsRoot(), QStringLiteral("bs-2"));
        QCOMPARE(calculation.getCalendarID(), QStringLiteral("cal-3"));

        // Closing forgets the project's bookmarks.
        project.navigator.closeProject(false);
        QVERIFY(forms.projectBookmarks().isEmpty());
    }

    // Text between the bookmark elements costs no bookmark: the readable ones come back, and
    // the file, not read whole, is named and left as it is by the next save.
    void webFormsFileNotReadWholeIsKept()
    {
        Project project;
        velmarCore::WebFormsManager& forms = project.navigator.getWebFormsManager();
        forms.setBookmark(QStringLiteral("https://forms.example/a"), QStringLiteral("A"));
        forms.setBookmark(QStringLiteral("https://forms.example/b"), QStringLiteral("B"));
        QVERIFY(project.save());
        const QString path = project.file(QStringLiteral("P.global/cfgWebForms.xml"));
        QByteArray bytes = testSupport::readFile(path);
        QVERIFY(bytes.contains("<projectBookmark>"));
        // Replaces each occurrence of the tag. The elements themselves stay intact, which is why
        // both bookmarks can still be read.
        bytes.replace("<projectBookmark>", "stray text<projectBookmark>");
        {
            // The block ends the life of the file object, which flushes and closes it before the
            // project is read again.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }

        // Opened, the file named among those kept as they are.
        QCOMPARE(project.reopen().code, 2);
        QCOMPARE(forms.projectBookmarks().size(), 2);
        QCOMPARE(forms.projectBookmarks().at(0).name, QStringLiteral("A"));
        QVERIFY(project.progress.errors.join(QLatin1Char('\n')).contains(path));
        // The third bookmark makes the settings in memory differ from the file, so a save that
        // wrote them would change its bytes. The save still succeeds although it leaves this file
        // out.
        forms.setBookmark(QStringLiteral("https://forms.example/c"), QStringLiteral("C"));
        QVERIFY(project.save());
        QCOMPARE(testSupport::readFile(path), bytes);
    }

    void scriptsComeBackOnReopening()
    {
        Project project;
        velmarCore::ScriptingModel& scripts = project.navigator.getScriptingModel();
        // Watches the model while rows are added, replaced and removed, and fails the test when
        // its signals, counts and indexes do not agree.
        QAbstractItemModelTester tester(&scripts);
        scripts.appendScript(QStringLiteral("first();"), QStringLiteral("Check"));
        scripts.appendScript(QStringLiteral("second();"), QStringLiteral("Check"));
        scripts.appendScript(QStringLiteral("third();"), QStringLiteral("a:b"));
        scripts.appendScript(QStringLiteral("fourth();"), QStringLiteral("???"));
        QVERIFY(project.save());
        QCOMPARE(project.line(QStringLiteral("Writing Scripts ... ")),
            QStringLiteral("Writing Scripts ... OK"));
        const QString folder = project.file(QStringLiteral("P.scripts"));
        QCOMPARE(velmarCore::ScriptingModel::readScriptFileList(folder),
            (QStringList {QStringLiteral("Check.js"), QStringLiteral("Check~(1).js"),
                QStringLiteral("ab.js"), QStringLiteral(".js")}));

        QCOMPARE(project.reopen().code, 1);

        QCOMPARE(scripts.rowCount(), 4);
        // A script is named after its file when read, so the second one returns under the name
        // that was made unique, not as "Check". Its code shows that it did not overwrite the
        // first.
        QCOMPARE(scripts.getScripts().at(1).name, QStringLiteral("Check~(1)"));
        QCOMPARE(scripts.getScripts().at(1).code, QStringLiteral("second();"));
        QCOMPARE(scripts.data(scripts.index(2, 0)).toString(), QStringLiteral("ab"));
        QVERIFY(scripts.getScripts().at(3).name.isEmpty());
        project.navigator.closeProject(false);
        QCOMPARE(scripts.rowCount(), 0);
    }

    // The quick-info template a project brought, and its rules, are written back with it.
    void quickInfoTemplatesComeBackOnReopening()
    {
        Project project;
        QVERIFY(project.save());
        // No template has been read into the project yet, so the save creates no folder for them.
        QVERIFY(!QFileInfo::exists(project.file(QStringLiteral("P.templates"))));
        testSupport::TempFolder elsewhere;
        elsewhere.writeFile(QStringLiteral("QuickInfo.html"), "<p>[[zrName]]</p>");
        domainGeometry3D::QuickInfoModel& quickInfo = project.geometry()->getQuickInfoModel();
        quickInfo.readTemplateFolder(elsewhere.path());
        QCOMPARE(quickInfo.getHtmlTemplate(), QStringLiteral("<p>[[zrName]]</p>"));

        QVERIFY(project.save());
        QCOMPARE(project.line(QStringLiteral("Writing QuickInfo Templates ... ")),
            QStringLiteral("Writing QuickInfo Templates ... OK"));
        QVERIFY(QFileInfo::exists(project.file(QStringLiteral("P.templates/QuickInfo.html"))));
        QCOMPARE(project.reopen().code, 1);
        QCOMPARE(quickInfo.getHtmlTemplate(), QStringLiteral("<p>[[zrName]]</p>"));
    }

    void scriptListNamesFilesOfItsFolderOnly()
    {
        const testSupport::TempFolder root;
        root.writeFile(QStringLiteral("outside.js"), "secret();");
        root.writeFile(QStringLiteral("s/kept.js"), "kept();");
        root.writeFile(QStringLiteral("s/unlisted.js"), "unlisted();");
        // Only kept.js yields scripts, once directly and once from the nested element. The
        // relative and the absolute path to outside.js and the missing file add no row, and
        // unlisted.js is ignored because the list decides, not the folder. The root element is
        // left unclosed on purpose, so that reading ends in an error.
        root.writeFile(QStringLiteral("s/scriptFiles.xml"),
            "<scriptFiles><file>kept.js</file><file>../outside.js</file><file>"
                + root.filePath(QStringLiteral("outside.js")).toUtf8()
                + "</file><file>missing.js</file><nested><file>kept.js</file></nested>");
        velmarCore::ScriptingModel scripts(nullptr);

        scripts.readScripts(root.filePath(QStringLiteral("s")));

        // The list is cut off where it breaks; what was read before stays.
        QCOMPARE(scripts.rowCount(), 2);
        QCOMPARE(scripts.getScripts().at(0).code, QStringLiteral("kept();"));
        QCOMPARE(scripts.getScripts().at(1).name, QStringLiteral("kept"));

        // Without scripts nothing is written.
        scripts.clear();
        // Having nothing to write counts as success, and even the folder is not created.
        QVERIFY(scripts.writeScripts(root.filePath(QStringLiteral("empty"))));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("empty"))));
    }

    void regionsRoundTrip()
    {
        Project project;
        auto* model = new domainGeometry3D::Model(basic::createId());
        // The alignment goes into the model's repository and is not deleted on its own; the model
        // is deleted at the end.
        auto* alignment = new domainGeometry3D::ObjectAlignment(
            model->getRootContainer(), QStringLiteral("axis"), QStringLiteral("Axis"));
        model->getRepository()->addObject(alignment);
        domainGeometry3D::AlignmentSegment segment;
        segment.type = 1;
        segment.length = 10.0;
        segment.startPoint = geometry3D::Point(0, 0, 0);
        segment.endPoint = geometry3D::Point(10, 0, 0);
        segment.samplePoints = {segment.startPoint, segment.endPoint};
        alignment->setSegments(2, 3, {segment}, 100.0, 10.0);
        project.navigator.addModelToGeometryProject(model);
        // The low alpha of 8 and the width of 2 are compared after reading, so a file that kept
        // only the red, green and blue parts would fail.
        alignment->addRegionWithRange(
            QStringLiteral("Bridge"), QColor(255, 0, 0, 8), 102, 106, 0.5, 0, 2, 7);
        const QString path = project.file(QStringLiteral("P.rgn.xml"));

        basic::ErrorCode result;
        project.navigator.writeAlignmentRegions(path, result, nullptr);
        QCOMPARE(result.code, 1);
        // Without this the region could be the one still in memory. The count of one afterwards
        // also shows that reading adds it once.
        alignment->removeAllRegions();
        project.navigator.readAlignmentRegions(path, result, nullptr);

        QCOMPARE(result.code, 1);
        QCOMPARE(alignment->getRegions().size(), 1);
        const domainGeometry3D::AlignmentRegion& region = alignment->getRegions().first();
        QCOMPARE(region.getName(), QStringLiteral("Bridge"));
        QCOMPARE(region.color, QColor(255, 0, 0, 8));
        QCOMPARE(region.width, 2.0);
        QCOMPARE(region.getRanges().size(), 1);
        QCOMPARE(region.getRanges().first(), basic::RangeD(102, 106));

        // A file that cannot be written is an error of the save step.
        project.navigator.writeAlignmentRegions(
            project.file(QStringLiteral("none/P.rgn.xml")), result, nullptr);
        // The folder "none" does not exist and the writer does not create it.
        QCOMPARE(result.code, -1);
        // Taken out of the project before it is deleted, since the project is closed only later,
        // in the destructor of the fixture, and must not meet a deleted model.
        project.geometry()->removeModel(model);
        delete model;
    }

    // The rows 2.2.0 and 2.2.1 enclose the limit: the first stays silent, the second already
    // warns.
    void missingRegionsFileWarnsFromVersion23_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("warned");
        QTest::newRow("2.2") << QByteArray("2.2.0") << false;
        QTest::newRow("2.2.1") << QByteArray("2.2.1") << true;
        // Guards against comparing versions as text, where "10.0.0" sorts before "2.2.0" and would
        // give no warning.
        QTest::newRow("10.0") << QByteArray("10.0.0") << true;
        QTest::newRow("3.0") << QByteArray("3.0.0") << true;
    }
    void missingRegionsFileWarnsFromVersion23()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, warned);
        Project project;
        QVERIFY(project.save());
        QVERIFY(QFile::remove(project.file(QStringLiteral("P.rgn.xml"))));
        project.setFileVersion(version);
        // A file of another version than the running one brings up a message box on opening, so
        // its answer is queued first. The file of version 3.0.0 opens without one.
        if (version != "3.0.0")
            project.prompts.enqueue(int(QMessageBox::Ok));

        // The missing file costs a warning at most; the project still opens with the plain success
        // code.
        QCOMPARE(project.reopen().code, 1);

        // The errors are joined so that a part of a line can be found; contains() on the list
        // would match whole entries only.
        QCOMPARE(project.progress.errors.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("not found: .rgn.xml")),
            warned);
        QVERIFY(project.progress.messages.contains(
            QStringLiteral("Reading Regions of Alignments. Done.")));
    }

    void closingAsksThroughTheSaveDialog_data()
    {
        // The answer maps object names of the dialog's widgets to the values they get: true
        // presses a button, a text fills the editor, false clears the check box. In the first two
        // rows the date box is not touched and a date is still expected, so it is on by default.
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("dated");
        const QString yes = QStringLiteral("pushButtonYes");
        const QString no = QStringLiteral("pushButtonNo");
        const QString comment = QStringLiteral("textEditComment");
        const QString dateBox = QStringLiteral("checkBoxHasDate");
        QTest::newRow("save with comment")
            << QVariantMap {{yes, true}, {comment, QStringLiteral("walls moved")}} << 1 << true << 1
            << true;
        QTest::newRow("comment only")
            << QVariantMap {{no, true}, {comment, QStringLiteral("walls moved")}} << 0 << false << 1
            << true;
        QTest::newRow("comment without date")
            << QVariantMap {{no, true}, {comment, QStringLiteral("walls moved")}, {dateBox, false}}
            << 0 << false << 1 << false;
        QTest::newRow("no comment")
            << QVariantMap {{no, true}, {comment, QString()}} << 0 << false << 0 << false;
    }
    void closingAsksThroughTheSaveDialog()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(int, result);
        QFETCH(bool, saved);
        QFETCH(int, messages);
        QFETCH(bool, dated);
        Project project;
        // Gives the project a file, without which the dialog does not offer to keep comments
        // alone. The spy is created afterwards, so it counts only a save made by the closing
        // question.
        QVERIFY(project.save());
        QSignalSpy savedSpy(&project.navigator, &domainBim::BimProject::projectSaved);
        project.prompts.enqueue(answer);

        QCOMPARE(project.navigator.askSaveOnClose(), result);

        QCOMPARE(
            project.prompts.askedTitles().first(), QStringLiteral("Save Project and Comments"));
        QCOMPARE(savedSpy.count() > 0, saved);
        const QStringList files = project.messageFiles();
        QCOMPARE(files.size(), messages);
        // The checks below read the first message file, which does not exist in the row without a
        // comment.
        if (messages == 0)
            return;
        QVERIFY(files.first().startsWith(QStringLiteral("msg_")));
        const QString validTill
            = QDate::currentDate().addDays(7).toString(QStringLiteral("yyyy-MM-dd"));
        // The date proposed by the dialog is a week ahead and stands at the very end of the file
        // name, before the extension. Without a date the name has no such ending.
        QCOMPARE(files.first().endsWith(QStringLiteral("_%1.html").arg(validTill)), dated);
        QFile stored(project.file(QStringLiteral("P.messages/") + files.first()));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(stored.readAll().contains("walls moved"));
    }

    void saveDialogFollowsItsComment()
    {
        testSupport::ScopedPrompts prompts;
        velmarCoreGui::SaveProjectDialog dialog(nullptr, Qt::Tool);
        auto* yes = dialog.findChild<QPushButton*>(QStringLiteral("pushButtonYes"));
        auto* no = dialog.findChild<QPushButton*>(QStringLiteral("pushButtonNo"));
        auto* valid = dialog.findChild<QFrame*>(QStringLiteral("frameValid"));
        // A renamed widget fails here instead of crashing on a null pointer below.
        QVERIFY(yes && no && valid);
        // Called by hand because an editor that was never changed has not sent its signal. Setting
        // the text further down updates the labels without such a call.
        dialog.onCommentTextChanged();
        QCOMPARE(yes->text(), QStringLiteral("Save Project"));
        QCOMPARE(no->text(), QStringLiteral("Don't Save Project"));
        QVERIFY(!valid->isEnabled());

        // Without a project file a comment cannot be kept alone.
        dialog.commentEdit()->setPlainText(QStringLiteral("x"));
        QCOMPARE(yes->text(), QStringLiteral("Save Project\nand Comments"));
        QCOMPARE(no->text(), QStringLiteral("Don't Save Project"));
        QVERIFY(valid->isEnabled());
        dialog.setProjectFileName(QStringLiteral("P.pfs"));
        // The text is still the same, so the handler is called again to bring the new file name
        // into the labels.
        dialog.onCommentTextChanged();
        QCOMPARE(no->text(), QStringLiteral("Don't Save Project\nSave Comments Only"));

        // No database to check in: the user is told so.
        dialog.onCheckInClicked();
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Check-In Properties")});
        dialog.onDbCheckedIn();
        // isHidden() is used because the dialog itself is never shown: isVisible() would be false
        // for its children in any case and prove nothing.
        QVERIFY(dialog.checkInFrame()->isHidden());
        QVERIFY(dialog.warningLabel()->isHidden());
        // Neither Yes nor No has been pressed, so the result is still distinct from the 1 and 0
        // that closing returns for them.
        QCOMPARE(dialog.resultCode(), -1);
    }

    // "Clear Comments" keeps the comment for its next click, which puts it back; an empty
    // editor still switches the button to its undo.
    void clearingTheCommentCanBeUndone()
    {
        velmarCoreGui::SaveProjectDialog dialog(nullptr, Qt::Tool);
        auto* clear = dialog.findChild<QPushButton*>(QStringLiteral("toolButtonClear"));
        QVERIFY(clear);
        QCOMPARE(clear->toolTip(), QStringLiteral("Clear Comments"));
        clear->click();
        QCOMPARE(clear->toolTip(), QStringLiteral("Undo Clear Comments"));
        // Puts the button back into its clearing state, so that the next click, with a text in the
        // editor, clears and does not undo.
        clear->click();
        QCOMPARE(clear->toolTip(), QStringLiteral("Clear Comments"));

        dialog.commentEdit()->setHtml(QStringLiteral("<b>walls</b> moved"));
        clear->click();
        QVERIFY(dialog.commentEdit()->toPlainText().isEmpty());
        // Clearing updates the labels just as typing does, so the button no longer mentions
        // comments.
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("pushButtonYes"))->text(),
            QStringLiteral("Save Project"));
        clear->click();
        QCOMPARE(dialog.commentEdit()->toPlainText(), QStringLiteral("walls moved"));
        // The comment is kept as rich text: Qt writes bold as a font-weight style, which a copy of
        // the plain text would have lost.
        QVERIFY(dialog.commentEdit()->toHtml().contains(QStringLiteral("font-weight")));
    }

    void cancelledSaveDialogKeepsTheProject()
    {
        Project project;
        QVERIFY(project.save());
        // Gives the project an unsaved change before it is asked to close.
        model::appendChangeRecord(&project.navigator, QStringLiteral("edited"));
        // A plain false cancels the dialog, unlike the maps above, which press one of its buttons.
        project.prompts.enqueue(false);

        QVERIFY(!project.navigator.closeProject(true));

        // A cancelled close has to leave the project open under its file name and must not store a
        // message on the way.
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), project.projectFile());
        QVERIFY(project.messageFiles().isEmpty());
    }

    void messagesOfOneMinuteKeepEachOther()
    {
        Project project;
        QVERIFY(project.save());
        // An invalid date means a message without an end, and its file name gets no date.
        QVERIFY(project.navigator.saveMessage(QStringLiteral("<p>one</p>"), QDate()));
        QVERIFY(project.navigator.saveMessage(QStringLiteral("<p>two</p>"), QDate()));
        // An empty message is accepted but not stored, so the count stays at two.
        QVERIFY(project.navigator.saveMessage(QString(), QDate()));
        QCOMPARE(project.messageFiles().size(), 2);
        QCOMPARE(project.progress.messages.last(), QStringLiteral("Message saved."));

        // Dated ones keep their date last, so that the message list still reads it.
        const QDate validTill = QDate::currentDate().addDays(7);
        QVERIFY(project.navigator.saveMessage(QStringLiteral("<p>three</p>"), validTill));
        QVERIFY(project.navigator.saveMessage(QStringLiteral("<p>four</p>"), validTill));
        QVERIFY(project.navigator.saveMessage(QStringLiteral("<p>old</p>"), QDate(2020, 1, 1)));
        const QStringList files = project.messageFiles();
        // Two without a date and three with one. The message with the past date is stored like the
        // others.
        QCOMPARE(files.size(), 5);
        const QString dated = QStringLiteral("_%1.html").arg(validTill.toString(Qt::ISODate));
        // Both names end in the same date, so whatever tells them apart has to stand before it.
        QCOMPARE(files.filter(dated).size(), 2);
        project.navigator.readMessageFiles();
        // Of the five files the one whose date has passed is left out of the list; those without a
        // date stay in it.
        QCOMPARE(project.navigator.getMessageFiles().size(), 4);
    }
};

// The generated moc code is included after the class because Q_OBJECT is used in a source file,
// and that code needs the full class definition.
VELMAR_TEST(TestNavigatorSaveFinish)
#include "tst_navigatorsavefinish.moc"
