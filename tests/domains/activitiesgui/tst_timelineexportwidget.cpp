/*
 * Checks the page that sets up a video or frame export of the schedule, first alone and then
 * inside the panel that runs the export. The tests on the page alone write into its form fields
 * and read back what it derives from them: duration, frame rate, time range, frame count and file
 * names. The panel tests build a project first, start a run that has to fail or refresh the pages,
 * and then look at the flags and fields left behind. Dialogs are answered from a queue of prepared
 * replies, and files go to temporary folders.
 */
#include "../domainActivities/schedulefixture.h"

#include <domainActivitiesGui/activitiesdetailswidget.h>
#include <domainActivitiesGui/activitieswidget.h>

#include <domainActivitiesGui/timelineexportwidget.h>
#include <modelGui/basetreeview.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

using domainActivitiesGui::TimelineExportWidget;

class TestTimelineExportWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. QStandardPaths then hands out test locations for settings
    // and data instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testSupport::resetSingletons(); }
    // QtTest calls this after a failed test too, so the shared state does not outlive the last
    // test of this class.
    void cleanup() { testSupport::resetSingletons(); }

    void constructionShowsTheDefaults()
    {
        TimelineExportWidget page;
        auto* form = page.form();
        QCOMPARE(page.objectName(), QStringLiteral("TimelineExportWidget"));
        // The page is never shown, so isVisible() would be false for each child widget. isHidden()
        // tells whether the bar itself was hidden.
        QVERIFY(form->progressBarExport->isHidden());
        QCOMPARE(form->stackedWidget->currentIndex(), 0);
        QCOMPARE(form->lineEditExportFps->text(), QStringLiteral("20"));
        QCOMPARE(form->lineEditExportFilename->text(),
            TimelineExportWidget::documentsFolder() + QStringLiteral("/Simulation.avi"));
        // The range of "now" is widened by a day on both sides.
        QCOMPARE(form->dateTimeEditStart->date().daysTo(form->dateTimeEditEnd->date()), qint64(2));
        // 2 days in steps of one day are 2 frames, and at 20 frames per second they last 0.1
        // seconds.
        QCOMPARE(form->lineEditDuration->text(), QStringLiteral("0.1"));
    }

    void duration_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("duration");
        // The duration is days / step / rate, shown with one decimal: 10 / 1 / 20 = 0.5. It uses
        // the plain distance of the two dates, without the extra day that the export itself adds
        // at the end.
        QTest::newRow("10 days, step 1, 20 fps") << 10 << 1.0 << "20"
                                                 << "0.5";
        // The duration takes the decimal rate as it is, 10 / 12.5 = 0.8, while framesPerSecond()
        // turns the same text into 25.
        QTest::newRow("decimal rate") << 10 << 1.0 << "12.5"
                                      << "0.8";
        QTest::newRow("step 0.5") << 10 << 0.5 << "20"
                                  << "1.0";
        QTest::newRow("rate 0 reads as 25") << 10 << 1.0 << "0"
                                            << "0.4";
        QTest::newRow("no number reads as 25") << 10 << 1.0 << "fast"
                                               << "0.4";
    }

    void duration()
    {
        QFETCH(int, days);
        QFETCH(double, step);
        QFETCH(QString, fps);
        QFETCH(QString, duration);
        TimelineExportWidget page;
        auto* form = page.form();
        form->lineEditExportFps->setText(fps);
        form->doubleSpinBoxStepSize->setValue(step);
        form->dateTimeEditStart->setDate(QDate(2026, 3, 1));
        form->dateTimeEditEnd->setDate(QDate(2026, 3, 1).addDays(days));
        // Nothing is called between the edits and this check: the label has to follow the fields
        // by itself.
        QCOMPARE(form->lineEditDuration->text(), duration);
    }

    void framesPerSecond_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("20") << "20" << 20 << "20";
        QTest::newRow("30") << "30" << 30 << "30";
        // Only a positive whole number is accepted as a rate; zero, negative, decimal and other
        // text give 25.
        QTest::newRow("0") << "0" << 25 << "25";
        QTest::newRow("negative") << "-5" << 25 << "25";
        QTest::newRow("decimal") << "12.5" << 25 << "25";
        QTest::newRow("no number") << "x" << 25 << "25";
    }

    void framesPerSecond()
    {
        QFETCH(QString, text);
        QFETCH(int, fps);
        QFETCH(QString, shown);
        TimelineExportWidget page;
        page.form()->lineEditExportFps->setText(text);
        QCOMPARE(page.framesPerSecond(), fps);
        // Read after the call on purpose: framesPerSecond() also writes the rate it settled on
        // back into the field, so the user sees the value in use.
        QCOMPARE(page.form()->lineEditExportFps->text(), shown);
    }

    // The end date is included in full; the AVI run starts at the editor's time of day, the
    // frames run at midnight; the step is truncated to whole seconds.
    void runQuantities_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("step");
        QTest::addColumn<qint64>("stepSeconds");
        QTest::addColumn<int>("total");
        // The total is the range in seconds divided by the step, rounded down. With the end day
        // included, one date gives 86400 / 86400 = 1 frame, and 3 days at half a day give 259200 /
        // 43200 = 6.
        QTest::newRow("same day, step 1") << 0 << 1.0 << qint64(86400) << 1;
        QTest::newRow("three days, step 1") << 2 << 1.0 << qint64(86400) << 3;
        QTest::newRow("step 0.5") << 2 << 0.5 << qint64(43200) << 6;
        // 2 days are 172800 seconds, less than one step of 432000, so no frame fits.
        QTest::newRow("step larger than the range") << 1 << 5.0 << qint64(432000) << 0;
        QTest::newRow("step 0.1") << 0 << 0.1 << qint64(8640) << 10;
    }

    void runQuantities()
    {
        QFETCH(int, days);
        QFETCH(double, step);
        QFETCH(qint64, stepSeconds);
        QFETCH(int, total);
        TimelineExportWidget page;
        auto* form = page.form();
        const QDateTime start(QDate(2026, 3, 2), QTime(9, 30));
        form->dateTimeEditStart->setDateTime(start);
        // The end has an earlier time of day than the start, and in the rows with 0 days it even
        // lies before it. Neither matters, as the export end is the midnight after the end date.
        form->dateTimeEditEnd->setDateTime(QDateTime(start.date().addDays(days), QTime(7, 0)));
        form->doubleSpinBoxStepSize->setValue(step);
        QCOMPARE(page.exportStart(false), start);
        QCOMPARE(page.exportStart(true), QDateTime(start.date(), QTime(0, 0)));
        QCOMPARE(page.exportEnd(), QDateTime(start.date().addDays(days + 1), QTime(0, 0)));
        QCOMPARE(page.stepSeconds(), stepSeconds);
        QCOMPARE(page.totalFrames(page.exportStart(true), page.exportEnd()), total);
    }

    void fileNames()
    {
        testSupport::TempFolder folder;
        const QString video = folder.filePath(QStringLiteral("Simulation.avi"));
        // A name that is not taken comes back unchanged. Otherwise the first free number is put
        // before the extension, so an earlier video is not overwritten.
        QCOMPARE(TimelineExportWidget::freeVideoFileName(video), video);
        folder.writeFile(QStringLiteral("Simulation.avi"), "earlier");
        QCOMPARE(TimelineExportWidget::freeVideoFileName(video),
            folder.filePath(QStringLiteral("Simulation~1.avi")));
        folder.writeFile(QStringLiteral("Simulation~1.avi"), "earlier");
        QCOMPARE(TimelineExportWidget::freeVideoFileName(video),
            folder.filePath(QStringLiteral("Simulation~2.avi")));
        // An empty name falls back to the default video in the documents folder.
        QCOMPARE(TimelineExportWidget::freeVideoFileName(QString()),
            TimelineExportWidget::documentsFolder() + QStringLiteral("/Simulation.avi"));

        // The frame number is padded to at least four digits, and 10000 simply grows to five
        // rather than being cut.
        QCOMPARE(TimelineExportWidget::frameFileName("/f", "240131-142530", 0),
            QStringLiteral("/f/240131-142530-4dframe-0000.png"));
        QCOMPARE(TimelineExportWidget::frameFileName("/f", "240131-142530", 42),
            QStringLiteral("/f/240131-142530-4dframe-0042.png"));
        QCOMPARE(TimelineExportWidget::frameFileName("/f", "240131-142530", 10000),
            QStringLiteral("/f/240131-142530-4dframe-10000.png"));
    }

    void targetChangeAdaptsTheName()
    {
        testSupport::TempFolder folder;
        TimelineExportWidget page;
        QLineEdit* name = page.form()->lineEditExportFilename;
        name->setText(folder.filePath(QStringLiteral("movie.avi")));
        // Index 1 is the export to frames, index 0 the one to AVI. The video file does not exist,
        // so its folder is kept and a frame folder name replaces the file name.
        page.form()->comboBoxExportTarget->setCurrentIndex(1);
        QCOMPARE(name->text(), folder.path() + QStringLiteral("/Simulation"));
        // An existing folder stays when going to frames, an existing file when going to AVI.
        name->setText(folder.path());
        // The slot is called directly because the box already stands at index 1, and setting the
        // same index again would emit no signal. The same holds for index 0 below.
        page.onExportTargetChanged(1);
        QCOMPARE(name->text(), folder.path());
        // The field now names a folder, which cannot serve as a video file, so the default video
        // name takes its place.
        page.form()->comboBoxExportTarget->setCurrentIndex(0);
        QCOMPARE(name->text(),
            TimelineExportWidget::documentsFolder() + QStringLiteral("/Simulation.avi"));
        const QString existing = folder.writeFile(QStringLiteral("kept.avi"), "video");
        name->setText(existing);
        page.onExportTargetChanged(0);
        QCOMPARE(name->text(), existing);
    }

    void choosingTheFileRemembersItsFolder()
    {
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        TimelineExportWidget page;
        const QString before = page.form()->lineEditExportFilename->text();
        // With no reply queued the dialog counts as cancelled: the name stays, and so does the
        // remembered folder.
        page.onChooseExportFileClicked();
        QCOMPARE(page.form()->lineEditExportFilename->text(), before);
        QCOMPARE(TimelineExportWidget::rememberedFolder(), TimelineExportWidget::documentsFolder());

        const QString chosen = folder.filePath(QStringLiteral("sub/take.avi"));
        prompts.enqueue(chosen);
        page.onChooseExportFileClicked();
        QCOMPARE(page.form()->lineEditExportFilename->text(), chosen);
        QCOMPARE(TimelineExportWidget::rememberedFolder(), folder.filePath(QStringLiteral("sub")));

        page.form()->comboBoxExportTarget->setCurrentIndex(1);
        // For frames too it is the parent of the chosen folder that is remembered, not the folder
        // itself.
        prompts.enqueue(folder.filePath(QStringLiteral("frames")));
        page.onChooseExportFileClicked();
        QCOMPARE(prompts.askedTitles(),
            QStringList({"Save Video File", "Save Video File", "Save Frames"}));
        QCOMPARE(TimelineExportWidget::rememberedFolder(), folder.path());
    }

    // A run that cannot write its first frame (here: no 3D view to grab) ends the simulation
    // and leaves neither flag set, however it ends; the controls come back.
    void everyRunEndClearsTheSimulationFlags_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("name");
        QTest::newRow("AVI, nothing to grab") << 0 << "Simulation.avi";
        QTest::newRow("frames, nothing to grab") << 1 << "frames";
        // The test writes file.txt as a plain file, so no folder can be created beneath it.
        QTest::newRow("frames, folder cannot be made") << 1 << "file.txt/frames";
    }

    void everyRunEndClearsTheSimulationFlags()
    {
        QFETCH(int, target);
        QFETCH(QString, name);
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("file.txt"), "not a folder");
        ScheduleProjectFixture schedule;
        // Declared after the fixture, so the panel is destroyed first and its project pointer
        // stays valid for its whole life.
        domainActivitiesGui::ActivitiesWidget panel(&schedule.project, nullptr, nullptr, nullptr);
        TimelineExportWidget* page = panel.timelineExport();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("_tleTreeView"));
        page->form()->comboBoxExportTarget->setCurrentIndex(target);
        page->form()->lineEditExportFilename->setText(folder.filePath(name));

        // The run is over when the call returns, so the flags and controls can be checked at once,
        // without an event loop.
        panel.runAnimationExport(true);
        QVERIFY(!panel.isSimulationActive());
        QVERIFY(!panel.isExportRunning());
        QVERIFY(page->form()->progressBarExport->isHidden());
        QCOMPARE(page->form()->stackedWidget->currentIndex(), 0);
        QVERIFY(!panel.findChild<QToolButton*>(QStringLiteral("toolButtonActivateSimulation"))
                     ->isChecked());
        QVERIFY(panel.findChild<QWidget*>(QStringLiteral("framePlayExport"))->isEnabled());
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Simulation.avi"))));
        QCOMPARE(prompts.unexpectedPrompts(), 0);

        // A call with false after the run has already ended must not switch the simulation on
        // again.
        panel.runAnimationExport(false);
        QVERIFY(!panel.isSimulationActive());
    }
    // The panel hands the schedule's range to the export page (a day wider on both sides)
    // and the selected row to the details page.
    void panelFeedsItsPages()
    {
        testSupport::ScopedPrompts prompts;
        ScheduleProjectFixture schedule;
        domainActivities::Task* task
            = schedule.add(nullptr, QStringLiteral("A"), 0, domainActivities::Task::ModeManual);
        task->setStart(at(3, 3, 8));
        task->setFinish(at(3, 9, 17));
        domainActivitiesGui::ActivitiesWidget panel(&schedule.project, nullptr, nullptr, nullptr);
        panel.updateProject();
        QDateTime start;
        QDateTime finish;
        // The expected range is taken from the project, not from the task's dates, so the test
        // checks only the day that the panel adds on each side.
        schedule.project.getProjectStartFinish(start, finish);
        auto* form = panel.timelineExport()->form();
        QCOMPARE(form->dateTimeEditStart->dateTime(), start.addDays(-1));
        QCOMPARE(form->dateTimeEditEnd->dateTime(), finish.addDays(1));

        auto* details = panel.detailsWidget();
        QVERIFY(details);
        QItemSelectionModel* selection = panel.treeView()->selectionModel();
        const QModelIndex root = panel.treeView()->model()->index(0, 0);
        QVERIFY(root.isValid());
        // Selects the whole first row and drops any earlier selection, so exactly one object is
        // there for the details page.
        selection->select(root, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        panel.refreshDetails();
        // The model keeps the object of a row in the index as an untyped pointer. The cast is
        // valid only as long as the model stores it as this very type.
        QCOMPARE(details->currentObject(),
            static_cast<model::IContainerObject*>(root.internalPointer()));
        // With nothing selected the details page has to let go of the object instead of keeping
        // the last one.
        selection->clearSelection();
        panel.refreshDetails();
        QVERIFY(!details->currentObject());
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }
};

VELMAR_TEST(TestTimelineExportWidget)
#include "tst_timelineexportwidget.moc"
