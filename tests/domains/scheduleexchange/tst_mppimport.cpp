#include "exchangefixture.h"

#include <datamodelMpp/datampp.h>
#include <datamodelMpx/datampx.h>
#include <schedulingStandIn/standinprogram.h>

#include <basic/errorcode.h>
#include <basicGui/promptservice.h>
#include <model/propertytype.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <optional>

using domainActivities::ActivityProject;
using scheduleExchangeTest::describe;
using schedulingStandIn::Plan;
using schedulingStandIn::PlanTask;
using schedulingStandIn::StandInProgram;

namespace {

// One import of an MS Project file through the automation.
struct MppImport
{
    // Dialogs go through a global service, so only one such object should be alive at a time.
    MppImport() { basicGui::setPromptService(&prompts); }
    ~MppImport()
    {
        // Removed before `prompts` is destroyed, so the global pointer never outlives it; then the
        // links go, and last the model they refer to.
        basicGui::setPromptService(nullptr);
        activities.getTaskRelation().clear();
        delete factory.model;
    }

    // The outcome lands in `result`, not in a return value: code 1 is success, while 0 or a
    // negative code is an import that ended early, mostly with a text that says why. The model
    // name has to be set before the reader starts.
    void run(const QString& path)
    {
        factory.options.modelName = QFileInfo(path).fileName();
        reader.importFile(&factory, path, &progress, &result);
    }

    // Stands before the factory that points to it, and so outlives it.
    ActivityProject activities {nullptr};
    datamodelMpp::Factory factory {&activities};
    datamodelMpp::DataMpp reader {nullptr};
    testSupport::RecordingProgress progress;
    testSupport::ScriptedPrompts prompts;
    basic::ErrorCode result;
};

} // namespace

// Each test builds its folder, program and reader as local objects, so only the singletons could
// carry something over, and init() resets those.
class TestMppImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The program opens the plan; what the automation hands over is what the exchange file
    // holds: tasks, tree, dates, durations, links with their lags, calendar. The program keeps
    // a holiday of several days as one daily exception, whose later days the import numbers.
    void importEqualsXmlImport_data()
    {
        // An empty sample means the fixture's plan with the links of the row, where a null array
        // selects the default links. `lines` is the least number of lines the description must
        // have.
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QByteArray>("roofLinks");
        QTest::addColumn<QByteArray>("handoverLinks");
        QTest::addColumn<int>("lines");
        using scheduleExchangeTest::planLink;
        QTest::newRow("summary, links, holiday") << QString() << QByteArray() << QByteArray() << 9;
        // 21600 tenths of minutes are 36 hours, or 1.5 days of 24 hours; 1500 are 2.5 hours.
        QTest::newRow("elapsed days and hours")
            << QString() << planLink("2", 1, 21600, 8) << planLink("1", 3, 1500, 6) << 9;
        // 100800 tenths of minutes are 168 hours, exactly one week; 216000 are 360 hours, or 15
        // days.
        QTest::newRow("elapsed weeks and months")
            << QString() << planLink("2", 1, 100800, 10) << planLink("1", 0, 216000, 12) << 9;
        // 2000 tenths of minutes are 200 minutes or 3.33 hours. Rounding to 3.3 hours would give
        // 198 minutes and lose the match.
        QTest::newRow("elapsed minutes, working hours of no whole tenth")
            << QString() << planLink("2", 1, 450, 4) << planLink("1", 1, 2000, 5) << 9;
        QTest::newRow("links of every kind and lag format")
            << QStringLiteral("mspdi/task-links-project2003-mspdi.xml") << QByteArray()
            << QByteArray() << 25;
        QTest::newRow("saved baselines")
            << QStringLiteral("mspdi/baselines.xml") << QByteArray() << QByteArray() << 2;
    }

    void importEqualsXmlImport()
    {
        QFETCH(QString, sample);
        QFETCH(QByteArray, roofLinks);
        QFETCH(QByteArray, handoverLinks);
        QFETCH(int, lines);
        testSupport::TempFolder folder;
        const QString path = sample.isEmpty() ? folder.writeFile(QStringLiteral("plan.xml"),
                                 scheduleExchangeTest::samplePlan(roofLinks, handoverLinks))
                                              : testSupport::sharedSamplePath(sample);
        // Skips just this row; the rows with the fixture's plan still run.
        if (!QFile::exists(path))
            QSKIP("the shared MS Project samples are not on this machine");
        ActivityProject xmlProject(nullptr);
        datamodelMpx::DataMpx xml(&xmlProject);
        // The same name that MppImport::run() sets, so nothing that depends on the model name can
        // differ between the two imports.
        xml.options.modelName = QFileInfo(path).fileName();
        QCOMPARE(xml.importFile(path, nullptr), 1);
        // Turned into text before the model is deleted below.
        const QStringList expected = describe(xmlProject, xml.model);
        xmlProject.getTaskRelation().clear();
        delete xml.model;

        StandInProgram program;
        MppImport import;
        import.run(path);
        QCOMPARE(import.result.code, 1);
        QStringList imported = describe(import.activities, import.factory.model);
        // Checked before the numbers are removed: the 25th is the second day of the holiday and
        // must carry "(2)". The two spaces are there because the holiday has no name.
        if (sample.isEmpty())
            QVERIFY(imported.contains(QStringLiteral("2024-12-25  (2) spans 0")));
        // Takes the day number out of dated lines, as the XML import doesn't write one:
        // "2024-12-25  (2) spans 0" becomes "2024-12-25  spans 0". Task and link lines don't begin
        // with a date and stay as they are.
        static const QRegularExpression occurrence(
            QStringLiteral("^([0-9-]{10} .*) \\([0-9]+\\)( spans [0-9]+)$"));
        imported.replaceInStrings(occurrence, QStringLiteral("\\1\\2"));
        QCOMPARE(imported, expected);
        // Without this, two imports that both came out nearly empty would count as equal.
        QVERIFY(expected.size() >= lines);
        QCOMPARE(import.factory.model->getMetaData().getSourceApp(), QStringLiteral("MS Project"));
        QCOMPARE(program.liveApplications, 0);
        QCOMPARE(program.applicationCalls.last(), QStringLiteral("Quit(PjSaveType)"));
    }

    // The program's hours a day, when no working day can have them, are refused with a line
    // that names them, and the calendar keeps 8 hours; a day of half hours is taken.
    void programHoursPerDay_data()
    {
        // The hours are a QVariant because the rows hand over whole numbers as well as fractions.
        QTest::addColumn<QVariant>("hours");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("refused");
        QTest::newRow("none") << QVariant(0) << 8.0 << "HoursPerDay of '0'";
        QTest::newRow("more than a day") << QVariant(30.0) << 8.0 << "HoursPerDay of '30'";
        QTest::newRow("half hours") << QVariant(7.5) << 7.5 << "";
    }

    void programHoursPerDay()
    {
        QFETCH(QVariant, hours);
        QFETCH(double, kept);
        QFETCH(QString, refused);
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("plan.xml"), scheduleExchangeTest::samplePlan());
        StandInProgram program;
        Plan plan;
        QVERIFY(StandInProgram::readMsProjectXml(path, plan));
        // The plan is read from the file, changed in memory and stored under the same path, so the
        // import sees the changed hours.
        plan.hoursPerDay = hours;
        program.files.insert(path, plan);
        MppImport import;
        import.run(path);
        QCOMPARE(import.result.code, 1);
        const QStringList warnings = import.progress.messages.filter(QStringLiteral("refused"));
        // Filtering by an empty text keeps every line, so a row that expects no refusal demands
        // that there is none of any kind.
        QCOMPARE(warnings.filter(refused).size(), refused.isEmpty() ? 0 : 1);
        const domainActivities::Calendar* calendar
            = import.activities.getCalendarModel().getAssignment().value(
                import.factory.model->getRootTask());
        QVERIFY(calendar);
        QCOMPARE(calendar->getHoursPerDay(), kept);
    }

    // Every way out once the program runs lets go of it and tells it to quit.
    void resultCodes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quits");
        // The rows follow the import's stages: finding the file, connecting, opening, getting the
        // project, getting the tasks. `quits` is false for the first two, where no program has
        // been started yet.
        QTest::newRow("no file") << "missing" << -1 << "File does not exist." << false;
        QTest::newRow("no server")
            << "no server" << -2 << "Could not connect to MS Project. COM Object is null" << false;
        QTest::newRow("open declined") << "open" << -3 << "Could not open file" << true;
        // Declining here ends the import with code 0 and no text, unlike the failures, which have
        // negative codes.
        QTest::newRow("no project, declined") << "project" << 0 << "" << true;
        QTest::newRow("no task list") << "tasks" << -4 << "Could not get Task List." << true;
    }

    void resultCodes()
    {
        QFETCH(QString, script);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(bool, quits);
        testSupport::TempFolder folder;
        QString path
            = folder.writeFile(QStringLiteral("plan.xml"), scheduleExchangeTest::samplePlan());
        // Optional so that the "no server" row can run without any program. Being declared before
        // the import, it also outlives it.
        std::optional<StandInProgram> program;
        if (script != QLatin1String("no server"))
            program.emplace();
        MppImport import;
        if (script == QLatin1String("missing"))
            path = folder.filePath(QStringLiteral("gone.mpp"));
        if (script == QLatin1String("open")) {
            // One failure and a No to the question whether to try again; with a Yes the next
            // attempt would succeed.
            program->failingOpens = 1;
            import.prompts.enqueue(int(QMessageBox::No));
        }
        if (script == QLatin1String("project")) {
            program->missingActiveProjects = 1;
            import.prompts.enqueue(int(QMessageBox::No));
        }
        if (script == QLatin1String("tasks"))
            program->withoutTasks = true;
        import.run(path);
        QCOMPARE(import.result.code, code);
        QCOMPARE(import.result.text, text);
        // The scripted answer must have been used up, which proves that the question was asked.
        QCOMPARE(import.prompts.pendingAnswers(), 0);
        // Code -4 is left out because the import has got far enough by then that a model may
        // exist; MppImport deletes it.
        if (code != 1 && code != -4)
            QVERIFY(!import.factory.model);
        if (program) {
            QCOMPARE(program->liveApplications, 0);
            // Compared with `quits` in both directions: a program that was never started must not
            // be told to quit.
            QCOMPARE(program->applicationCalls.contains(QStringLiteral("Quit(PjSaveType)")), quits);
        }
    }

    // A retry that succeeds goes on with the file.
    void openRetried()
    {
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("plan.xml"), scheduleExchangeTest::samplePlan());
        StandInProgram program;
        // The first two attempts fail and the third succeeds, so exactly two questions are asked.
        program.failingOpens = 2;
        MppImport import;
        import.prompts.enqueue(int(QMessageBox::Yes));
        import.prompts.enqueue(int(QMessageBox::Yes));
        import.run(path);
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.prompts.askedTitles(),
            QStringList(
                {QStringLiteral("Could not open file"), QStringLiteral("Could not open file")}));
        QVERIFY(import.progress.messages.contains(QStringLiteral("OK.")));
        // The fixture's plan has two top-level tasks, Shell and Handover.
        QCOMPARE(import.factory.model->getRootTask()->getChildTasks().size(), 2);
    }

    // The configured fields: datatypes, values that make no property, the user's field names.
    void configuredFields()
    {
        testSupport::TempFolder folder;
        // The text in the file is never used as a plan; the one stored in `files` for this path
        // is.
        const QString path = folder.writeFile(QStringLiteral("fields.mpp"), "stand-in");
        StandInProgram program;
        Plan plan;
        plan.summaryName = QStringLiteral("Fields");
        PlanTask task;
        task.uniqueId = 5;
        task.name = QStringLiteral("Task");
        // The text "NV" and the number 0 make no property, but the flag with the value false does.
        task.fields = {{QStringLiteral("Text1"), QStringLiteral("high")},
            {QStringLiteral("Text2"), QStringLiteral("NV")}, {QStringLiteral("Number1"), 0.0},
            {QStringLiteral("Number2"), 2.5}, {QStringLiteral("Flag1"), false}};
        plan.tasks << task;
        // The user's own name for the field, which must show up in the display name only.
        plan.customFieldNames.insert(QStringLiteral("Text1"), QStringLiteral("Priority"));
        program.files.insert(path, plan);
        MppImport import;
        import.run(path);
        QCOMPARE(import.result.code, 1);
        // The bracket holds the plan's summary name, not the file name given in the options.
        QCOMPARE(import.factory.model->getName(), QStringLiteral("MS Project MPP [Fields]"));
        model::Repository* repository = import.factory.model->getRepository();
        // The file's base name and the task's unique id, 5, form the ID.
        const QString id = QStringLiteral("fields::5");
        QVERIFY(repository->getObject(id));
        const auto value = [&](const char* name, int type) {
            const model::IProperty* property
                = repository->getProperty(id, QLatin1String(name), type);
            return property ? property->getValue().toString() : QStringLiteral("<none>");
        };
        QCOMPARE(value("Text1", model::DataTypeString), QStringLiteral("high"));
        QCOMPARE(value("Text2", model::DataTypeString), QStringLiteral("<none>"));
        QCOMPARE(value("Number1", model::DataTypeDouble), QStringLiteral("<none>"));
        QCOMPARE(value("Number2", model::DataTypeDouble), QStringLiteral("2.5"));
        QCOMPARE(value("Flag1", model::DataTypeBoolean), QStringLiteral("false"));
        // The property type is still found by the field's own name, Text1; the user's name goes in
        // front of it.
        QCOMPARE(model::PropertyType::lookupByName(QStringLiteral("Text1"), model::DataTypeString)
                     ->getDisplayName(),
            QStringLiteral("Priority (Text1)"));
    }

    void configurationFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("names");
        // The group's numbers replace %1 one by one: "1;2;5" gives Text1, Text2 and Text5. For
        // `active`, "true" in either case and "1" count, while "yes" or no attribute at all leaves
        // the field out.
        QTest::newRow("group and properties") << QByteArray(
            "<ConfigImportMpp><group name=\"Text%1\" active=\"true\" "
            "datatype=\"xs:string\">1;2;5</group><property name=\"Notes\" "
            "active=\"TRUE\"/><property name=\"Cost\" active=\"1\"/><property "
            "name=\"Work\" active=\"yes\"/><property name=\"Flag1\"/>"
            "</ConfigImportMpp>") << 1 << QStringList {"Text1", "Text2", "Text5", "Notes", "Cost"};
        // The empty part between the two semicolons still counts and gives the bare name Text.
        QTest::newRow("empty part") << QByteArray("<ConfigImportMpp><group name=\"Text%1\" "
                                                  "active=\"1\">1;;2</group></ConfigImportMpp>")
                                    << 1 << QStringList {"Text1", "Text", "Text2"};
        QTest::newRow("nothing active") << QByteArray("<ConfigImportMpp/>") << 1 << QStringList();
        // A different root element is refused as a whole, even with an active property inside.
        QTest::newRow("wrong root")
            << QByteArray("<Other><property name=\"A\" active=\"1\"/></Other>") << -2
            << QStringList();
    }

    void configurationFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QFETCH(QStringList, names);
        testSupport::TempFolder folder;
        datamodelMpp::DataMpp reader(nullptr);
        basic::ErrorCode result;
        // Needs neither a program nor a factory: the reader takes the path and reports through
        // `result`.
        reader.readConfiguration(
            folder.writeFile(QStringLiteral("ConfigImport.mpp.xml"), content), result);
        QCOMPARE(result.code, code);
        // Names are collected in the reader's order, so the comparison covers the order of the
        // fields too.
        QStringList read;
        for (const model::PropertyType& type : qAsConst(reader.fieldConfiguration))
            read << type.getName();
        QCOMPARE(read, names);
        if (code == -2)
            QCOMPARE(result.text, QStringLiteral("No valid config file."));
    }

    void defaultConfiguration()
    {
        datamodelMpp::DataMpp reader(nullptr);
        reader.setDefaultConfiguration();
        // Size and positions pin the order of the default list: a field added or moved before
        // index 75 shifts Start1 or OutlineCode1, and these numbers then have to follow.
        QCOMPARE(reader.fieldConfiguration.size(), 142);
        QCOMPARE(reader.fieldConfiguration.at(70).getName(), QStringLiteral("Start1"));
        QCOMPARE(reader.fieldConfiguration.at(75).getName(), QStringLiteral("OutlineCode1"));
        QCOMPARE(reader.fieldConfiguration.at(75).getDataType(), int(model::DataTypeDouble));
        QCOMPARE(reader.fieldConfiguration.last().getName(), QStringLiteral("Milestone"));
    }
};

VELMAR_TEST(TestMppImport)
#include "tst_mppimport.moc"
