/*
 * Runs the schedule details page against real configuration files in a temporary project folder
 * and checks what it writes, logs, asks and displays. The tests that need the page build a fixture
 * of their own, select an object, set the form's controls, and call the page's handlers directly.
 * Selecting the schedule root with the export tab on loads or creates its export configuration, so
 * that step comes before any check of the configuration. Results are read from three places: the
 * page's configuration, the files on disk and the list of scripted prompts. The last test covers
 * the separate connect window and needs no project.
 */
#include <domainActivitiesGui/activitiesdetailswidget.h>
#include <domainActivitiesGui/connectwidget.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/scheduleconfigfiles.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <modelGui/webviewwrapperwidget.h>

#include <modelTestSupport/testglobalproject.h>

#include <model/projectservices.h>

#include <basic/errorcode.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/modules.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

using domainActivities::ExportConfiguration;
using domainActivitiesGui::ActivitiesDetailsWidget;

namespace {

// A saved project "P" in a temporary folder with one schedule of one task, and the shown
// details page on it.
struct DetailsSite
{
    // Passing false leaves the project directory unset, which the page treats as a project that
    // was never saved. The temporary folder exists in both cases, so path() works either way.
    explicit DetailsSite(bool saved = true)
    {
        if (saved)
            global.projectDirectory = folder.path();
        // Project name and user become parts of folder names: "P" gives P.config, P.log and
        // P.templates, and together with "anna" it gives P.session.anna. Changing either one
        // breaks the paths that the tests spell out.
        global.projectName = QStringLiteral("P");
        global.projectUser = QStringLiteral("anna");
        project.addModel(model);
        task = project.createTask(
            model->getRootTask(), QStringLiteral("t1"), QStringLiteral("Walls"));
        // The page gets the project after the schedule and its task are in place, and nothing is
        // selected yet. A test therefore starts with an empty page and triggers the loading of the
        // configuration itself.
        page.setActivityProject(&project);
        page.show();
    }

    domainActivities::Task* root() const { return model->getRootTask(); }
    // Decimal text of a hash of the root task's ID. It names the schedule's configuration folder
    // and files and its default export file, so tests compute it instead of writing a number down.
    QString key() const { return QString::number(basic::shortHash(root()->getID())); }
    // Joins the strings without cleaning the result: a relative part with ".." keeps it, so a
    // caller that compares such a path has to run QDir::cleanPath on it first.
    QString path(const QString& relative) const
    {
        return folder.path() + QLatin1Char('/') + relative;
    }
    QString exportPane() const { return page.form()->textBrowserExport->toPlainText(); }
    QString log() const { return page.form()->textEditLog->toPlainText(); }

    // The schedule root selected with the Export/Sync tab on.
    void selectScheduleOnExportTab()
    {
        // The tab is switched before the root is selected, so the selection already finds the
        // export page on. Tests also call this a second time, after selecting the task, to have
        // the configuration read again from its file.
        page.showPageModelExport();
        page.setCurrentObject(root());
    }

    // Members are built in this order and destroyed in reverse. The scripted prompts come first,
    // so they are in place while the page is made and until it is gone.
    testSupport::ScopedPrompts prompts;
    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    domainActivities::ActivityProject project {&global};
    // Handed to the project by addModel() in the constructor; the fixture has no destructor and
    // does not delete it itself.
    domainActivities::TaskModel* model
        = new domainActivities::TaskModel(QStringLiteral("s1"), QStringLiteral("Schedule"));
    domainActivities::Task* task = nullptr;
    // Declared last and therefore destroyed first, while the project it was given and the folder
    // with its files still exist.
    ActivitiesDetailsWidget page;
};

} // namespace

// Qt Test calls a slot with the suffix "_data" first and then runs the slot of the same name once
// for each row. A column name in the one must match a QFETCH variable in the other in name and
// type.
class TestActivitiesDetailsWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row as well as around each plain test, so no
    // row sees singletons left by the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // State before anything is selected: three export types are offered but none is chosen (index
    // -1), and both buttons are off. The connect window already exists at this point but is not
    // shown.
    void constructionState()
    {
        DetailsSite site;
        auto* form = site.page.form();
        QCOMPARE(site.page.objectName(), QStringLiteral("ActivitiesDetailsWidget"));
        QCOMPARE(form->comboBoxExportType->count(), 3);
        QCOMPARE(form->comboBoxExportType->currentIndex(), -1);
        QCOMPARE(form->comboBoxExportType->itemData(2).toString(), QStringLiteral("tsxml"));
        QVERIFY(!form->toolButtonExport->isEnabled());
        QVERIFY(!form->toolButtonSync->isEnabled());
        QVERIFY(form->frameProgress->isHidden());
        QVERIFY(form->toolButtonDetails->isChecked());
        QCOMPARE(form->stackedWidget->currentWidget(), form->pageDetails);
        QCOMPARE(form->comboBoxSyncMode->currentIndex(), 0);
        QVERIFY(site.page.connectWidget());
        QVERIFY(!site.page.connectWidget()->isVisible());
    }

    void unsavedProjectCannotBeExported()
    {
        DetailsSite site(false);
        site.selectScheduleOnExportTab();
        auto* form = site.page.form();
        // The same sentence has to appear in the path field, both tooltips and the export pane.
        // Selecting the schedule must not open a prompt about it.
        const QString unsaved = QStringLiteral("Project must be saved first!");
        QCOMPARE(form->lineEditExportPath->text(), unsaved);
        QCOMPARE(form->toolButtonExport->toolTip(), unsaved);
        QCOMPARE(form->toolButtonSync->toolTip(), unsaved);
        QVERIFY(!form->toolButtonExport->isEnabled());
        QVERIFY(!form->toolButtonSync->isEnabled());
        QCOMPARE(site.exportPane(), unsaved);
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // A schedule without a configuration gets one of type 0 with the default export file and
    // a copy of the built-in mapping file, written beside the project.
    void newScheduleGetsAConfiguration()
    {
        DetailsSite site;
        site.selectScheduleOnExportTab();
        const QString key = site.key();
        const QString configFile = site.path(QStringLiteral("P.config/%1/%1.cfg.xml").arg(key));
        // Selecting the schedule is enough to create the file; no save call comes before this
        // check.
        QVERIFY(QFileInfo::exists(configFile));
        QVERIFY(QFileInfo(site.path(QStringLiteral("P.log"))).isDir());
        const ExportConfiguration& configuration = site.page.configuration();
        QCOMPARE(configuration.configFilePath, configFile);
        QCOMPARE(configuration.type, 0);
        QCOMPARE(configuration.exportPath, site.path(QStringLiteral("Export_%1.mpp").arg(key)));
        // The mapping file lies directly in P.config and is named after the export type, while the
        // ID mapping below lies in the schedule's own subfolder and carries its key.
        QCOMPARE(configuration.attrMappingPath,
            site.path(QStringLiteral("P.config/ExportMPP.propMap.xml")));
        QVERIFY(QFileInfo::exists(configuration.attrMappingPath));
        QCOMPARE(configuration.idMappingPath,
            site.path(QStringLiteral("P.config/%1/%1.idMap.xml").arg(key)));
        QVERIFY(
            site.exportPane().endsWith(QStringLiteral("Config Filename: [%1]").arg(configFile)));

        auto* form = site.page.form();
        QCOMPARE(form->comboBoxExportType->currentIndex(), 0);
        QCOMPARE(form->lineEditExportPath->text(), configuration.exportPath);
        QCOMPARE(form->toolButtonExport->toolTip(),
            QStringLiteral("Export Time Schedule to MS Project"));
        QVERIFY(form->toolButtonSync->isEnabled());

        // Reads the file back into a fresh object, which shows that the export path reached the
        // disk and not just the page's memory.
        ExportConfiguration read;
        QVERIFY(domainActivities::readExportConfiguration(configFile, site.folder.path(), read));
        QCOMPARE(read.exportPath, configuration.exportPath);
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // A schedule configured under the older file name keeps its settings; they are written
    // under the current name from then on.
    void olderConfigurationFileIsRead()
    {
        DetailsSite site;
        const QString key = site.key();
        // The folder has to be there before the older file can be written into it, because the
        // page has not yet been asked to create anything.
        QDir().mkpath(site.path(QStringLiteral("P.config/%1").arg(key)));
        ExportConfiguration older;
        // The older name is <key>.xml, the current one <key>.cfg.xml, both in the same folder.
        // With just the older file present, the page must take its values and then report the
        // current name as its file.
        older.configFilePath = site.path(QStringLiteral("P.config/%1/%1.xml").arg(key));
        older.exportPath = site.path(QStringLiteral("plans/site.pp"));
        older.attrMappingPath = site.folder.writeFile(QStringLiteral("own.propMap.xml"), "<root/>");
        older.type = ExportConfiguration::TypePowerproject;
        basic::ErrorCode result;
        domainActivities::writeExportConfiguration(result, older, site.folder.path());
        QVERIFY(!result.failed());

        site.selectScheduleOnExportTab();
        const ExportConfiguration& configuration = site.page.configuration();
        // The cast is needed because QCOMPARE wants both sides to have the same type, and the
        // configuration keeps its type as an int.
        QCOMPARE(configuration.type, int(ExportConfiguration::TypePowerproject));
        QCOMPARE(configuration.exportPath, older.exportPath);
        const QString current = site.path(QStringLiteral("P.config/%1/%1.cfg.xml").arg(key));
        QCOMPARE(configuration.configFilePath, current);
        ExportConfiguration read;
        QVERIFY(domainActivities::readExportConfiguration(current, site.folder.path(), read));
        QCOMPARE(read.type, int(ExportConfiguration::TypePowerproject));
        QCOMPARE(site.page.form()->toolButtonExport->toolTip(),
            QStringLiteral("Export Time Schedule to Asta Powerproject"));
    }

    void typeChangeRenamesTheExportFile_data()
    {
        QTest::addColumn<QString>("exportName");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("syncEnabled");
        QTest::newRow("mpp to pp") << "plan.mpp" << 1 << "plan.pp" << true;
        QTest::newRow("only the last dot") << "a.b.mpp" << 2 << "a.b.tsxml" << false;
        // The new extension replaces what follows the last dot, so "a.b.mpp" becomes "a.b.tsxml".
        // A name without a dot has no part to keep, and the expected file name for "plan" is just
        // "pp".
        QTest::newRow("no dot") << "plan" << 1 << "pp" << true;
    }

    void typeChangeRenamesTheExportFile()
    {
        QFETCH(QString, exportName);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QFETCH(bool, syncEnabled);
        DetailsSite site;
        site.selectScheduleOnExportTab();
        auto* form = site.page.form();
        // The dot in the row's name decides how it is entered: "plan.mpp" goes in as a full path
        // in the project folder, "plan" as typed. Comparing fileName() below works for both forms.
        const bool absolute = exportName.contains(QLatin1Char('.'));
        form->lineEditExportPath->setText(absolute ? site.path(exportName) : exportName);
        // The page starts at index 0 and the rows use 1 or 2, so the combo box really changes.
        // With index 0 it would emit no change signal and the rename would not be tested.
        form->comboBoxExportType->setCurrentIndex(type);
        // A bare name is kept relative to the project folder.
        QCOMPARE(QFileInfo(site.page.configuration().exportPath).fileName(), expected);
        QCOMPARE(site.page.configuration().type, type);
        QCOMPARE(form->toolButtonSync->isEnabled(), syncEnabled);
        QCOMPARE(form->comboBoxSyncMode->isEnabled(), syncEnabled);
        QCOMPARE(form->lineEditAttrMappingPath->isEnabled(), syncEnabled);
        // The mapping path follows the type too, even for type 2, where the field is disabled. The
        // type name is put in upper case, as in ExportMPP.propMap.xml for type 0.
        QVERIFY(site.page.configuration().attrMappingPath.endsWith(
            QStringLiteral("Export%1.propMap.xml")
                .arg(domainActivities::exportTypeName(type).toUpper())));
    }

    void editsOfTheControlsReachTheConfiguration()
    {
        DetailsSite site;
        site.selectScheduleOnExportTab();
        auto* form = site.page.form();
        // A name shorter than four characters becomes the default export file.
        form->lineEditExportPath->setText(QStringLiteral("ab"));
        // QLineEdit::setText() does not emit editingFinished, so the test runs the handler itself
        // after setting the text.
        site.page.onExportFilePathChanged();
        QCOMPARE(form->lineEditExportPath->text(),
            site.path(QStringLiteral("Export_%1.mpp").arg(site.key())));
        // A mapping file that does not exist is refused and shown in red.
        const QString before = site.page.configuration().attrMappingPath;
        form->lineEditAttrMappingPath->setText(site.path(QStringLiteral("missing.propMap.xml")));
        site.page.onPropertyMappingFilePathChanged();
        QCOMPARE(form->lineEditAttrMappingPath->toolTip(), QStringLiteral("Invalid Path!"));
        QCOMPARE(form->lineEditAttrMappingPath->styleSheet(), QStringLiteral("color: red"));
        QCOMPARE(site.page.configuration().attrMappingPath, before);
        const QString own = site.folder.writeFile(QStringLiteral("own.propMap.xml"), "<root/>");
        form->lineEditAttrMappingPath->setText(own);
        site.page.onPropertyMappingFilePathChanged();
        QCOMPARE(site.page.configuration().attrMappingPath, own);
        QVERIFY(form->lineEditAttrMappingPath->styleSheet().isEmpty());
        // The sync mode is written at once.
        form->comboBoxSyncMode->setCurrentIndex(1);
        // Checked in the file rather than on the page: index 1 of the sync mode must be stored as
        // deleteTasks false. The mapping path accepted above must be in the same file.
        ExportConfiguration read;
        QVERIFY(domainActivities::readExportConfiguration(
            site.page.configuration().configFilePath, site.folder.path(), read));
        QVERIFY(!read.deleteTasks);
        QCOMPARE(read.attrMappingPath, own);
        // The mapping file in the log pane, line by line.
        site.page.onShowAttributeMappingFile();
        QCOMPARE(site.log(), QStringLiteral("Open file [%1]\n\n<root/>").arg(own));
        QVERIFY(form->frameLog->isVisibleTo(&site.page));
    }

    // Type 2 writes the native schedule file whole; no mapping file is needed.
    void nativeExportWritesTheScheduleFile()
    {
        DetailsSite site;
        site.selectScheduleOnExportTab();
        site.page.form()->comboBoxExportType->setCurrentIndex(2);
        const QString target = site.page.configuration().exportPath;
        // The default name Export_<key>.mpp has already taken the extension of type 2, since
        // changing the type renames the file.
        QCOMPARE(target, site.path(QStringLiteral("Export_%1.tsxml").arg(site.key())));
        site.page.onExportButtonClicked();
        // The file is read straight after the click, so the export must be finished when the
        // handler returns.
        const QByteArray written = testSupport::readFile(target);
        QVERIFY(written.contains("<objects"));
        QVERIFY(written.contains("Walls"));
        QVERIFY2(site.log().endsWith(QStringLiteral("File [%1] exported.").arg(target)),
            qPrintable(site.log()));
        QVERIFY(site.page.form()->frameProgress->isHidden());
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // The user may export anywhere: a file typed or chosen outside the project folder is
    // written there; one that cannot be opened is reported.
    void nativeExportWritesWhereTheUserChose_data()
    {
        QTest::addColumn<bool>("outsideProject");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("written");
        QTest::newRow("outside the project") << true << "plan.tsxml" << true;
        // This target is inside the project, but the folders "missing/dir" do not exist, so
        // opening the file for writing fails. The row shows that the export reports this and
        // creates nothing.
        QTest::newRow("unopenable") << false << "missing/dir/plan.tsxml" << false;
    }

    void nativeExportWritesWhereTheUserChose()
    {
        QFETCH(bool, outsideProject);
        QFETCH(QString, target);
        QFETCH(bool, written);
        DetailsSite site;
        testSupport::TempFolder elsewhere;
        site.selectScheduleOnExportTab();
        site.page.form()->comboBoxExportType->setCurrentIndex(2);
        const QString path = outsideProject ? elsewhere.filePath(target) : site.path(target);
        site.page.form()->lineEditExportPath->setText(path);
        site.page.onExportFilePathChanged();
        site.page.onExportButtonClicked();
        QCOMPARE(QFileInfo::exists(path), written);
        // Only the last line of the log is compared, so messages written earlier do not affect the
        // result.
        const QString last = site.log().split(QLatin1Char('\n')).last();
        if (written) {
            QCOMPARE(last, QStringLiteral("File [%1] exported.").arg(path));
            QVERIFY(testSupport::readFile(path).contains("Walls"));
        } else {
            QVERIFY2(last.startsWith(QStringLiteral("ERROR:")) && last.endsWith("for writing."),
                qPrintable(last));
        }
        // What the user chose is read back without a question.
        site.page.setCurrentObject(site.task);
        site.selectScheduleOnExportTab();
        QCOMPARE(site.page.configuration().exportPath, path);
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // A configuration file that names a file outside the project folder (a project received
    // from someone else) is used only when the user confirms it.
    void outsidePathsOfAConfigurationFileNeedConfirmation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::newRow("confirmed") << int(QMessageBox::Yes) << true;
        QTest::newRow("declined") << int(QMessageBox::No) << false;
    }

    void outsidePathsOfAConfigurationFileNeedConfirmation()
    {
        QFETCH(int, answer);
        QFETCH(bool, taken);
        DetailsSite site;
        const QString key = site.key();
        // The file must be written before the schedule is selected, as the selection reads it. Its
        // export path is relative to the project folder and leaves it: for a folder /tmp/x it
        // means /tmp/foreign/plan.tsxml.
        site.folder.writeFile(QStringLiteral("P.config/%1/%1.cfg.xml").arg(key),
            "<root><exportPath>../foreign/plan.tsxml</exportPath><type>2</type></root>");
        const QString foreign = QDir::cleanPath(site.path(QStringLiteral("../foreign/plan.tsxml")));
        // The answer is queued first because the question comes up during the selection on the
        // next line.
        site.prompts.enqueue(answer);
        site.selectScheduleOnExportTab();
        QCOMPARE(site.prompts.askedTitles(), QStringList {QStringLiteral("Export Configuration")});
        QVERIFY(site.prompts.askedTexts().value(0).contains(foreign));
        // After a refusal the test does not demand a particular file, just a path inside the
        // project folder.
        const QString exportPath = site.page.configuration().exportPath;
        if (taken)
            QCOMPARE(exportPath, foreign);
        else
            QVERIFY2(
                basic::isPathInsideFolder(exportPath, site.folder.path()), qPrintable(exportPath));
    }

    void exportAndSyncAnswers_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("sync");
        QTest::addColumn<QString>("text");
        QTest::newRow("export, nothing selected")
            << "none" << false << "No item selected!\nPlease select a time schedule.";
        QTest::newRow("export, a task")
            << "task" << false << "No time schedule selected!\nPlease select an time schedule.";
        QTest::newRow("export to MS Project")
            << "root" << false << "MS Project is not available on this system.";
        QTest::newRow("sync, nothing selected")
            << "none" << true << "No model selected!\nPlease select an activity model.";
        // An empty text stands for no prompt at all: syncing with a task selected is expected to
        // do nothing visible.
        QTest::newRow("sync, a task") << "task" << true << "";
        // This row and the matching export row hold only on a system without MS Project.
        QTest::newRow("sync from MS Project")
            << "root" << true << "MS Project is not available on this system.";
    }

    void exportAndSyncAnswers()
    {
        QFETCH(QString, selection);
        QFETCH(bool, sync);
        QFETCH(QString, text);
        DetailsSite site;
        // The schedule is selected first in every row, so that a configuration is loaded. "root"
        // then needs no branch of its own; the other two move the selection away from it.
        site.selectScheduleOnExportTab();
        if (selection == QLatin1String("none"))
            site.page.setCurrentObject(nullptr);
        else if (selection == QLatin1String("task"))
            site.page.setCurrentObject(site.task);
        // Forgets prompts from the setup, so the lists compared below hold just what the click
        // asks.
        site.prompts.clear();
        // Puts an empty file at the export path, so a missing plan file cannot be the reason for
        // the answer. Opening it also requires the page to keep a usable path after the selection
        // has moved to the task or to nothing.
        QFile plan(site.page.configuration().exportPath);
        QVERIFY(plan.open(QIODevice::WriteOnly));
        plan.close();
        if (sync)
            site.page.onSyncButtonClicked();
        else
            site.page.onExportButtonClicked();
        QCOMPARE(site.prompts.askedTexts(), text.isEmpty() ? QStringList() : QStringList {text});
        QCOMPARE(site.prompts.askedTitles().size(), text.isEmpty() ? 0 : 1);
    }

    // Without Asta Powerproject on the system both of its buttons say so.
    void powerprojectNotAvailable_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::newRow("export") << false;
        QTest::newRow("sync") << true;
    }

    void powerprojectNotAvailable()
    {
        QFETCH(bool, sync);
        DetailsSite site;
        site.selectScheduleOnExportTab();
        // The type has to change before the plan file is made, because the change renames the
        // export path from .mpp to .pp and the file must lie under the new name.
        site.page.form()->comboBoxExportType->setCurrentIndex(1);
        site.prompts.clear();
        QFile plan(site.page.configuration().exportPath);
        QVERIFY(plan.open(QIODevice::WriteOnly));
        plan.close();
        if (sync)
            site.page.onSyncButtonClicked();
        else
            site.page.onExportButtonClicked();
        QCOMPARE(site.prompts.askedTexts(),
            QStringList {QStringLiteral("Asta Powerproject is not available on this system.")});
    }

    void followingTheSelection()
    {
        DetailsSite site;
        auto* form = site.page.form();
        site.page.setCurrentObject(site.task);
        QVERIFY(form->frameTabs->isHidden());
        QCOMPARE(form->stackedWidget->currentWidget(), form->pageDetails);
        site.page.updateDetails();
        QCOMPARE(form->labelHeader->text(), QStringLiteral("<b>Walls</b>"));
        QVERIFY(site.page.scriptObject());
        QCOMPARE(site.page.scriptObject()->ID(), site.task->getID());

        site.page.setCurrentObject(site.root());
        QVERIFY(!form->frameTabs->isHidden());
        site.page.updateDetails();
        // Selecting the root task gives scripts the schedule model, not the task. The cast makes
        // both sides the same pointer type for QCOMPARE.
        QCOMPARE(site.page.scriptObject()->getObject(), static_cast<model::IObject*>(site.model));
        // Without a template anywhere the view names the application folder's candidate.
        const QString missing = QCoreApplication::applicationDirPath()
            + QStringLiteral("/gui/domainActivities/Model.html");
        // The view loads its page asynchronously, so the text is polled until it matches or the
        // time runs out.
        QTRY_COMPARE(site.page.detailsView()
                         ->evaluateJavaScript(QStringLiteral("document.body.innerText"))
                         .toString(),
            QStringLiteral("Could not open file %1").arg(missing));

        // The panel makes the page forget its node before it clears it.
        site.page.forgetCurrentObject();
        site.page.clearPage();
        QVERIFY(!site.page.scriptObject());
        QCOMPARE(form->labelHeader->text(), QStringLiteral("..."));
        QVERIFY(!form->frameExport->isEnabled());
        // Clearing returns the type box to -1, the state it has on a new page.
        QCOMPARE(form->comboBoxExportType->currentIndex(), -1);
    }

    void templatesAreLookedUpInOrder_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("found");
        const QString session = QStringLiteral("P.session.anna/gui/domainActivities/Task.html");
        const QString templates = QStringLiteral("P.templates/gui/domainActivities/Task.html");
        const QString global = QStringLiteral("P.global/gui/domainActivities/Task.html");
        // Each row leaves out the first place of the row before it, so together the three rows fix
        // the whole order: the user's session folder, then the templates, then the global folder.
        QTest::newRow("per user first") << QStringList {session, templates, global} << session;
        QTest::newRow("templates before global") << QStringList {templates, global} << templates;
        QTest::newRow("global") << QStringList {global} << global;
    }

    void templatesAreLookedUpInOrder()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, found);
        DetailsSite site;
        for (const QString& file : present)
            site.folder.writeFile(file, "<p>template</p>");
        QCOMPARE(site.page.findTemplateFile(QStringLiteral("Task.html")), site.path(found));
    }

    // The template is loaded from the project and its scripts reach the task as "velmarThis";
    // the files of the rest of the disk stay out of its reach.
    void templateScriptsReachTheTask()
    {
        DetailsSite site;
        const QString secret = site.folder.writeFile(QStringLiteral("secret.txt"), "hidden");
        // The template must exist before the task is selected and the details are updated, because
        // the lookup happens then. Its script writes name and ID into an empty paragraph, where
        // the test can read them.
        site.folder.writeFile(QStringLiteral("P.templates/gui/domainActivities/Task.html"),
            "<html><body><p id='n'></p><script>"
            "document.getElementById('n').textContent = velmarThis.name() + '/' + velmarThis.ID();"
            "</script></body></html>");
        site.page.setCurrentObject(site.task);
        site.page.updateDetails();
        modelGui::WebViewWrapperWidget* view = site.page.detailsView();
        // Until the template is loaded the element does not exist. The script then gives an empty
        // string instead of an error, and polling goes on.
        QTRY_COMPARE(view->evaluateJavaScript(
                             QStringLiteral("document.getElementById('n') ? "
                                            "document.getElementById('n').textContent : ''"))
                         .toString(),
            QStringLiteral("Walls/%1").arg(site.task->getID()));
        // The request is synchronous (third argument false), so the script's value is the response
        // itself, or 'refused' if an exception is thrown. An empty response passes as well; the
        // check fails only if the file's content comes back.
        const QString read = QStringLiteral("var r = new XMLHttpRequest(); try { r.open('GET', "
                                            "'%1', false); r.send(); r.responseText; }"
                                            " catch (e) { 'refused'; }")
                                 .arg(QUrl::fromLocalFile(secret).toString());
        QVERIFY(view->evaluateJavaScript(read).toString() != QStringLiteral("hidden"));
        // The browser engine came with the first view, as a module that this test does not link.
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("libmodelWebKit.so")));
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("libQt5WebKit")));
    }

    void progressSink()
    {
        DetailsSite site;
        site.page.message(QStringLiteral("<b>one</b>"));
        site.page.error(QStringLiteral("two"));
        site.page.status(QStringLiteral("three"));
        // Errors get the prefix "ERROR:" while messages and status lines are added as they are,
        // one per line. Markup has to show up as plain characters, so "<b>one</b>" keeps its tags.
        QCOMPARE(site.log(), QStringLiteral("<b>one</b>\nERROR:two\nthree"));
        site.page.setProgress(0.429);
        // The fraction is cut off, not rounded: 0.429 is 42.9 percent and shows as 42, where
        // rounding would give 43.
        QCOMPARE(site.page.form()->progressBar->value(), 42);
        QVERIFY(!site.page.isCanceled());
        QVERIFY(site.page.prefix().isEmpty());
    }

    void connectWindow()
    {
        domainActivitiesGui::ConnectWidget window;
        auto* form = window.form();
        QCOMPARE(window.windowTitle(), QStringLiteral("Connecting ..."));
        // A QProgressBar whose minimum and maximum are both 0 shows a busy animation instead of a
        // percentage. setBusy() switches between this state and a normal maximum of 100, and the
        // window starts out busy.
        QCOMPARE(form->progressBar->maximum(), 0);
        window.message(QStringLiteral("Starting"));
        QCOMPARE(form->labelProgressMessage->text(), QStringLiteral("Starting"));
        // Unlike the details page, this window drops errors: the label has to keep the last
        // message.
        window.error(QStringLiteral("ignored"));
        QCOMPARE(form->labelProgressMessage->text(), QStringLiteral("Starting"));
        window.setBusy(false);
        QCOMPARE(form->progressBar->maximum(), 100);
        window.setBusy(true);
        QCOMPARE(form->progressBar->maximum(), 0);
        window.show();
        form->pushButtonClose->click();
        QVERIFY(!window.isVisible());
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this .cpp and not
// in a header; without it the class's meta-object code would be missing at link time.
VELMAR_TEST(TestActivitiesDetailsWidget)
#include "tst_activitiesdetailswidget.moc"
