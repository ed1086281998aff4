/*
 * Runs schedule files through ZriActivitySectionReader into an ActivityProject and checks the
 * TaskModel that comes out. Each test takes the shared nested schedule or writes a small one to a
 * temporary folder, then calls ScheduleImport::run. After the call it inspects the model, the
 * project, the reader, the progress record and the prompts, all of which stay alive together in
 * that struct. Reader settings such as options or identifier renewal have to be set before run.
 * Links between tasks need two further steps on the project after the import: adding the model and
 * resolving the pending links.
 */
#include <datamodelZri/zriactivitysectionreader.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <model/property.h>
#include <model/repository.h>

#include <basic/platform.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <domainActivities/taskrelation.h>
#include <model/relationlag.h>

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using datamodelZri::ZriActivitySectionReader;
using domainActivities::ActivityProject;
using domainActivities::Task;
using domainActivities::TaskModel;

namespace {

QString nestedSchedule()
{
    return testSupport::dataPath(QStringLiteral("formats/tsxml/schedule-nested.tsxml"));
}

QString valueOf(TaskModel& model, const QString& id, const QString& name, int dataType)
{
    const model::IProperty* property = model.getRepository()->getProperty(id, name, dataType);
    return property ? property->toString() : QStringLiteral("<none>");
}

// A text value the activity project holds.
QString projectValue(model::IProject& project, const QString& id, const QString& name)
{
    // Asks the project's own repository, not the model's. The nested schedule fills both: "Crew"
    // of t-dig is found in the model and "Status" of the same task in the project.
    const model::IProperty* property
        = project.getRepository()->getProperty(id, name, model::DataTypeString);
    return property ? property->toString() : QStringLiteral("<none>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The file is flushed and closed when this object goes out of scope, so the import that
    // follows sees all the bytes. A failed QVERIFY leaves only this helper; the test is marked as
    // failed but carries on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Finds a task by name for the tests in which the identifier itself is under test. The first match
// wins, so the names looked up must be unique in the file. The result is null when no object has
// the name or when the object is not a Task.
Task* taskNamed(TaskModel& model, const QString& name)
{
    for (model::Element* object : model.getRepository()->getObjects()) {
        if (object->getName() == name)
            return dynamic_cast<Task*>(object);
    }
    return nullptr;
}

// One import of a schedule file into a fresh activity project.
struct ScheduleImport
{
    ActivityProject project {nullptr};
    ZriActivitySectionReader reader;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    // Owns the imported model. Declared last, it is destroyed first, while the project and the
    // reader still exist. A test that adds the model to the project takes it out again before the
    // struct goes, since this pointer still deletes it.
    std::unique_ptr<TaskModel> model;

    TaskModel* run(const QString& path)
    {
        // A second run deletes the model of the first. The caller gets a borrowed pointer, null
        // when the importer gives no model.
        model.reset(reader.importScheduleFile(path, &project, &progress));
        return model.get();
    }
};

} // namespace

class TestZriSchedule : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and again before each data row, so no row sees
    // singleton state left by the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void readsNestedTasksWithTheirData()
    {
        ScheduleImport import;
        TaskModel* model = import.run(nestedSchedule());
        QVERIFY(model);
        QVERIFY(import.reader.readToEnd());
        QVERIFY(import.prompts.askedTitles().isEmpty());

        // The outermost task renames the root, which keeps the model's own identifier.
        Task* root = model->getRootTask();
        QCOMPARE(root->getName(), QStringLiteral("House"));
        QCOMPARE(model->getID(), QStringLiteral("model-") + root->getID());
        // The file calls its outermost task "plan-root", but that identifier is not given to the
        // root; properties stored under it are checked further down.
        QVERIFY(root->getID() != QStringLiteral("plan-root"));
        QCOMPARE(root->getMode(), int(Task::ModeAutomatic));

        QCOMPARE(root->getChildTasks().size(), 2);
        Task* foundation = root->getChildTasks().at(0);
        Task* cure = root->getChildTasks().at(1);
        QCOMPARE(foundation->getID(), QStringLiteral("t-dig"));
        QCOMPARE(foundation->getName(), QStringLiteral("Foundation"));
        QCOMPARE(cure->getID(), QStringLiteral("t-cure"));
        QCOMPARE(foundation->getChildTasks().size(), 1);
        Task* pour = foundation->getChildTasks().at(0);
        QCOMPARE(pour->getID(), QStringLiteral("t-pour"));
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("t-pour")), pour);
        // Four objects: House as the root, Foundation and the curing task below it, and the
        // pouring task below Foundation.
        QCOMPARE(model->getRepository()->objectCount(), 4);

        QCOMPARE(pour->getWbs(), QStringLiteral("1.1"));
        QCOMPARE(pour->getDuration(), 480);
        QCOMPARE(pour->getDurationUnit(), int(Task::UnitHours));
        QCOMPARE(pour->getActualStart(), QDateTime(QDate(2026, 4, 2), QTime(8, 0)));
        // An unset date reads as an invalid QDateTime, so a task that has started but not finished
        // has a valid actual start beside an invalid actual finish.
        QVERIFY(!pour->getActualFinish().isValid());
        QCOMPARE(pour->getActualDuration(), 120);
        QCOMPARE(pour->getBaselineFinish(), QDateTime(QDate(2026, 3, 30), QTime(17, 0)));
        QCOMPARE(pour->getBaselineDuration(), 480);
        QCOMPARE(pour->getMode(), int(Task::ModeManual));
        QCOMPARE(foundation->getFinish(), QDateTime(QDate(2026, 4, 3), QTime(17, 0)));
        // Without "dUnit" the task keeps its unit.
        QCOMPARE(cure->getDurationUnit(), int(Task::UnitDays));

        QCOMPARE(valueOf(*model, "t-dig", "Crew", model::DataTypeString), QStringLiteral("Team A"));
        QCOMPARE(
            valueOf(*model, "t-cure", "Cost", model::DataTypeDouble), QStringLiteral("1250.5"));
        // The file's identifier of the outermost task is not the root's.
        QCOMPARE(valueOf(*model, "plan-root", "Note", model::DataTypeString),
            QStringLiteral("whole house"));
        QCOMPARE(projectValue(import.project, "t-dig", "Status"), QStringLiteral("open"));

        const model::MetaData& metaData = model->getMetaData();
        QCOMPARE(metaData.getSourceApp(), QStringLiteral("Planner"));
        QCOMPARE(metaData.getSourceFormat(), QStringLiteral("mpp"));
        QCOMPARE(metaData.getSourceFileName(), QStringLiteral("house.mpp"));
        QCOMPARE(metaData.getSourceModelID(), QStringLiteral("plan-7"));
        QCOMPARE(metaData.getExportCreatedBy(), QStringLiteral("ann"));
        QCOMPARE(metaData.getExportFileName(), nestedSchedule());
        // The export time is the modification time of the schedule file on disk, so the expected
        // value is taken from the file and not written out as a constant.
        QCOMPARE(metaData.getExportCreated(), QFileInfo(nestedSchedule()).lastModified());
        QCOMPARE(metaData.getExportFormatName(), QStringLiteral("tsxml"));
        QCOMPARE(metaData.getExportFormatVersion(), QStringLiteral("1.2"));
        QCOMPARE(metaData.getImportedBy(), basic::currentUserName());

        QVERIFY(import.progress.messages.contains(
            QStringLiteral("Importing schedule [%1] ...").arg(nestedSchedule())));
        QVERIFY(import.progress.errors.isEmpty());

        // The link between two tasks of the file waits until their model joins the project.
        QVERIFY(!import.project.getTaskRelation().findPredecessorLink(cure, foundation));
        import.project.addModel(model);
        import.project.resolvePendingLinks();
        // The same lookup found nothing before addModel and resolvePendingLinks ran. The successor
        // comes first in the arguments: curing follows Foundation.
        const domainActivities::TaskLink* link
            = import.project.getTaskRelation().findPredecessorLink(cure, foundation);
        QVERIFY(link);
        QCOMPARE(link->getData().linkType, int(model::LagInfo::FinishToStart));
        import.project.removeModel(model);
    }

    void renewsIdentifiersTheProjectHolds_data()
    {
        QTest::addColumn<bool>("renew");
        QTest::newRow("added") << true;
        QTest::newRow("reloaded") << false;
    }

    void renewsIdentifiersTheProjectHolds()
    {
        QFETCH(bool, renew);
        ScheduleImport import;
        // Puts a task "t-dig" into the project before the import, the same identifier the file
        // gives Foundation. That clash is what the renew setting decides.
        auto* existing = new TaskModel(QStringLiteral("old"), QStringLiteral("Old"));
        import.project.addModel(existing);
        import.project.createTask(existing->getRootTask(), QStringLiteral("t-dig"), QString());
        import.reader.setRenewIds(renew);
        TaskModel* model = import.run(nestedSchedule());
        QVERIFY(model);

        Task* foundation = taskNamed(*model, QStringLiteral("Foundation"));
        QVERIFY(foundation);
        // Covers both rows in one comparison: with renew set the identifier must differ from
        // "t-dig", without it the two must be equal.
        QCOMPARE(foundation->getID() == QStringLiteral("t-dig"), !renew);
        // A kept identifier has the 5 characters of "t-dig", a renewed one has 36.
        QCOMPARE(foundation->getID().size(), renew ? 36 : 5);
        // What the file says of the task reaches it under the identifier it got.
        QCOMPARE(import.reader.idMapping().value(QStringLiteral("2")), foundation->getID());
        QCOMPARE(valueOf(*model, foundation->getID(), "Crew", model::DataTypeString),
            QStringLiteral("Team A"));
        QCOMPARE(
            projectValue(import.project, foundation->getID(), "Status"), QStringLiteral("open"));
        // Identifiers the project does not hold stay as they are.
        QVERIFY(model->getRepository()->getObject(QStringLiteral("t-pour")));
    }

    void keepsBothTasksOfARepeatedIdentifier()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("twice.tsxml"));
        // Both inner tasks carry the identifier "a", so only their names tell them apart
        // afterwards.
        writeFile(path,
            "<schedule><activitySection><task ID=\"r\" name=\"Top\"><task ID=\"a\" name=\"A\"/>"
            "<task ID=\"a\" name=\"B\"/></task></activitySection></schedule>");
        ScheduleImport import;
        TaskModel* model = import.run(path);
        QVERIFY(model);
        Task* first = taskNamed(*model, QStringLiteral("A"));
        Task* second = taskNamed(*model, QStringLiteral("B"));
        QVERIFY(first && second);
        QCOMPARE(first->getID(), QStringLiteral("a"));
        // The first task in document order keeps "a"; the next one gets the suffix ":2".
        QCOMPARE(second->getID(), QStringLiteral("a:2"));
        // Looking both up through the repository shows that neither task has taken the other's
        // place there.
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("a")),
            static_cast<model::Element*>(first));
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("a:2")),
            static_cast<model::Element*>(second));
    }

    void namesTheModelAfterTheFileOrTheOptions()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("plan.tsxml"));
        // No activity section at all: a model is still made, with a root whose identifier is
        // generated and a name built from the file name.
        writeFile(path, "<objects sourceApp=\"P\"/>");

        ScheduleImport byFile;
        TaskModel* model = byFile.run(path);
        QVERIFY(model);
        QCOMPARE(model->getName(), QStringLiteral("VELMAR XML [plan.tsxml]"));
        QCOMPARE(model->getRootTask()->getID().size(), 36);

        // A second struct gives this import its own project and reader, so nothing carries over
        // from the first.
        ScheduleImport byOptions;
        domainBim::ImportOptions options;
        options.modelId = QStringLiteral("m7");
        options.modelName = QStringLiteral("Phase 2");
        byOptions.reader.setOptions(options);
        model = byOptions.run(path);
        // The given identifier goes to the root unchanged, and the model's own is derived from it:
        // "m7" becomes "model-m7".
        QCOMPARE(model->getID(), QStringLiteral("model-m7"));
        QCOMPARE(model->getRootTask()->getID(), QStringLiteral("m7"));
        QCOMPARE(model->getName(), QStringLiteral("Phase 2"));
    }

    void makesATaskModelWhenTheRootElementIsMissing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bare.tsxml"));
        // The outer element is <schedule> with no <objects> around it, whereas the rows of
        // damagedFiles use <objects> alone. The property section sits inside the activity section,
        // after the tasks.
        writeFile(path,
            "<schedule><activitySection><task ID=\"r\" name=\"Top\"><task ID=\"a\" name=\"A\"/>"
            "</task><propertySection><property refID=\"a\" name=\"Crew\" datatype=\"xs:string\">"
            "B</property></propertySection></activitySection></schedule>");
        ScheduleImport import;
        TaskModel* model = import.run(path);
        QVERIFY(model);
        QVERIFY(import.reader.readToEnd());
        QCOMPARE(model->getName(), QStringLiteral("Top"));
        QCOMPARE(model->getRootTask()->getChildTasks().size(), 1);
        QCOMPARE(valueOf(*model, "a", "Crew", model::DataTypeString), QStringLiteral("B"));
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("readToEnd");
        // Tasks of the model, the root included; -1 for no model. A damaged file gives the
        // tasks read before the damage.
        QTest::addColumn<int>("tasks");

        // Opens three elements and leaves them open. Task R becomes the root, so each row built on
        // this head counts at least 1.
        const QByteArray head = "<objects><activitySection><task ID=\"1\" name=\"R\">";
        QTest::newRow("unclosed task") << head + "<task ID=\"a\" name=\"A\">" << false << 2;
        // The end tag of the section arrives while A and R are still open. Both were read before
        // the mismatch, hence 2.
        QTest::newRow("mismatched end tag")
            << head + "<task ID=\"a\" name=\"A\"></activitySection></objects>" << false << 2;
        QTest::newRow("unclosed property section")
            << head + "</task><propertySection><property refID=\"1\" name=\"x\">" << false << 1;
        // The root plus 511 of the 100000 nested tasks. Each repeat adds two levels below the
        // three of the head, so the 511th task lies at depth 3 + 2 * 510 + 1 = 1024, and reading
        // ends there. The tasks count separately although they all repeat the identifier "a".
        QTest::newRow("many unclosed elements")
            << head + QByteArray("<task ID=\"a\" name=\"A\"><data>").repeated(100000) << false
            << 512;
        QTest::newRow("no xml") << QByteArray("tasks: none") << false << -1;
        QTest::newRow("empty file") << QByteArray() << false << -1;
        QTest::newRow("task without identifier")
            << head + "<task name=\"A\"/></task></activitySection></objects>" << true << 2;
        // Neither an owner that matches no task nor a property without refID and datatype stops
        // the reading. Only the root is counted, as properties add no objects.
        QTest::newRow("unknown property owner") << head
                + "</task><propertySection><property refID=\"ghost\" name=\"x\" "
                  "datatype=\"xs:string\">v</property><property name=\"y\">w</property>"
                  "</propertySection></activitySection></objects>"
                                                << true << 1;
        // Month 13 and day 40 name no calendar date, and "soon" and "many" are neither date nor
        // number. Bad values leave the XML well formed, so the file still reads to its end.
        QTest::newRow("bad dates") << head
                + "<task ID=\"a\" name=\"A\" start=\"soon\" d=\"many\" dUnit=\"\" "
                  "finish=\"2026-13-40\"/>"
                  "</task></activitySection></objects>"
                                   << true << 2;
    }

    void damagedFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, readToEnd);
        QFETCH(int, tasks);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("damaged.tsxml"));
        writeFile(path, xml);

        ScheduleImport import;
        // QTest has to be told of the message before the import emits it. An expected message that
        // never comes fails the test, so this is limited to the one row that produces it.
        if (QTest::currentDataTag() == QLatin1String("unclosed property section"))
            QTest::ignoreMessage(QtDebugMsg, "XML ERROR: Premature end of document.");
        TaskModel* model = import.run(path);
        QCOMPARE(import.reader.readToEnd(), readToEnd);
        // Maps a null model to -1, which keeps "no model" apart from a model holding only its
        // root.
        QCOMPARE(model ? model->getRepository()->objectCount() : -1, tasks);
        // Damage is reported by exactly one prompt, including the rows that still give a model; a
        // file read to its end asks nothing.
        QCOMPARE(import.prompts.askedTitles(),
            readToEnd ? QStringList() : QStringList {QStringLiteral("XML parse error")});
        if (!model)
            return;
        // The same expectations fit every row, because no row holds a readable date, duration or
        // unit.
        for (model::Element* object : model->getRepository()->getObjects()) {
            auto* task = dynamic_cast<Task*>(object);
            QVERIFY(task);
            QVERIFY(!task->getID().isEmpty());
            // Dates and numbers that do not read are unset.
            QVERIFY(!task->getStart().isValid());
            QVERIFY(!task->getFinish().isValid());
            QCOMPARE(task->getDuration(), 0);
            QCOMPARE(task->getDurationUnit(), int(Task::UnitDays));
        }
        if (QTest::currentDataTag() == QLatin1String("unknown property owner"))
            QCOMPARE(valueOf(*model, "ghost", "x", model::DataTypeString), QStringLiteral("v"));
    }

    void missingFilesGiveNoModel()
    {
        ScheduleImport import;
        const QString path = QDir::temp().filePath(QStringLiteral("no-such-schedule.tsxml"));
        QVERIFY(!import.run(path));
        // A missing file is reported through the progress object alone, unlike damaged XML, which
        // raises a prompt.
        QCOMPARE(import.progress.errors,
            QStringList {QStringLiteral("File [%1] does not exist.").arg(path)});
        QVERIFY(import.prompts.askedTitles().isEmpty());
    }
};

VELMAR_TEST(TestZriSchedule)
#include "tst_zrischedule.moc"
