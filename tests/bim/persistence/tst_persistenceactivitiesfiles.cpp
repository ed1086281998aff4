/*
 * Exercises the reading and writing of a project's activities file, P.prjACT.xml, and the reading
 * of bookmarks from older .pfs files. A fixture builds a project with three known tasks, a test
 * writes or hand-crafts a file in its folder, and the persistence call reports through a status
 * number: 1 for success, -1 when the file cannot be opened and -2 when its XML is damaged. Results
 * are then checked on the project, on the recorded progress texts and, for the round trip, on the
 * raw bytes. Tasks come from the fixture and not from the file, so links in a file refer to ids
 * that the fixture has already created.
 */
#include "../testbimproject.h"

#include <persistence/persistenceactivities.h>

#include <domainBim/domains.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <model/bookmarkmodels.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>
#include <model/tablecolumnsmodel.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

using domainActivities::ActivityProject;
using domainActivities::Task;
using domainActivities::TaskRelation;
using domainBim::PersistenceActivities;

namespace {

// A project named "P" in a folder of its own with one schedule of three tasks.
struct ActivitiesFixture
{
    // Passing the folder of another fixture makes this project read that fixture's file, because
    // filePath() follows bim.projectDirectory. Without an argument the fixture works in its own
    // temporary folder.
    explicit ActivitiesFixture(const QString& directory = QString())
    {
        bim.projectDirectory = directory.isEmpty() ? folder.path() : directory;
        bim.projectName = QStringLiteral("P");
        bim.setProgress(&progress);
        auto* schedule = new domainActivities::TaskModel(QStringLiteral("s"), QStringLiteral("S"));
        project().addModel(schedule);
        // The tasks get fixed ids so that hand-written links such as pre="t1" find a partner. The
        // name is the id in upper case, so t1 is named T1.
        for (const QString& id : {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")})
            project().createTask(schedule->getRootTask(), id, id.toUpper());
    }
    // The body runs before any member is destroyed, so the progress stack is emptied while the
    // recording object still exists.
    ~ActivitiesFixture() { bim.clearProgressStack(); }

    ActivityProject& project() { return *bim.getDomainActivities()->getProject(); }
    // Gives null when the lookup yields nothing or an object that is not a task, so callers must
    // pass one of the ids created in the constructor.
    Task* task(const QString& id) { return dynamic_cast<Task*>(project().findObject(id, nullptr)); }
    QString filePath() const { return bim.projectDirectory + QStringLiteral("/P.prjACT.xml"); }
    // A failing QVERIFY leaves only this helper; the calling test runs on with its failure
    // recorded. The file is closed when the local QFile goes out of scope, so the content is on
    // disk before a reader opens it.
    void writeFile(const QByteArray& content) const
    {
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Members are destroyed in reverse order: the project goes first, while the progress object
    // and the folder it refers to are still there. Keep bim last.
    testSupport::TempFolder folder;
    testSupport::RecordingProgress progress;
    bimTestSupport::TestBimProject bim;
};

// Turns the links into one comparable line, in stored order, as predecessor>successor
// type/value/unit. A link from t1 to t2 with lag type 2, value 2 and unit 10 becomes "t1>t2
// 2/2/10"; several links are joined by semicolons, and no links give an empty string.
QString describeLinks(const TaskRelation& relation)
{
    QStringList lines;
    for (const TaskRelation::LinkRecord& link : relation.getTaskLinks()) {
        lines << QStringLiteral("%1>%2 %3/%4/%5")
                     .arg(link.predecessorId, link.successorId)
                     .arg(link.lag.type)
                     .arg(link.lag.value)
                     .arg(link.lag.unit);
    }
    return lines.join(QLatin1Char(';'));
}

// Wraps a fragment in a complete document. The root name differs from the domainActivities element
// the writer produces, so tests built on this also show that the reader does not insist on a root
// name.
QByteArray activitiesFile(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<anyRoot>" + body + "</anyRoot>\n";
}

} // namespace

// Qt Test runs each private slot as a test, apart from cleanup and the slots ending in _data,
// which supply the rows for the slot of the same name. Because Q_OBJECT stands in a source file,
// the moc file has to be included at the end.
class TestPersistenceActivitiesFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, when the local fixtures are already gone,
    // so that no shared state reaches the next one.
    void cleanup() { testSupport::resetSingletons(); }

    void roundTripKeepsSettingsRepositoryLinksAndRules()
    {
        ActivitiesFixture source;
        ActivityProject& project = source.project();
        const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
        const QDateTime finish(QDate(2024, 9, 30), QTime(17, 30, 15));
        project.getSettings().setProjectStart(start);
        project.getSettings().setProjectFinish(finish);
        project.getTaskRelation().addSuccessor(source.task(QStringLiteral("t1")),
            source.task(QStringLiteral("t2")),
            model::LagInfo(model::LagInfo::FinishToStart, 2.0, model::LagInfo::UnitDays));
        // The predecessor "gone" is no task of the project. The link is held by ids alone and must
        // survive writing and reading just like the resolved one.
        project.getTaskRelation().addUnresolvedLink(QStringLiteral("gone"), QStringLiteral("t3"),
            model::LagInfo(model::LagInfo::StartToStart, 30.0, model::LagInfo::UnitMinutes));
        project.getRepository()->addPropertyType(
            model::PropertyTypeKey(QStringLiteral("Cost"), model::DataTypeDouble));
        project.getRepository()->setProperty(QStringLiteral("t1"),
            model::PropertyType::createTypedProperty(QStringLiteral("Cost"), model::DataTypeDouble,
                project.getType(), QString(), false, 1250.5));
        auto* rule = new model::LinkRule(project.getType(), QStringLiteral("rule-1"));
        rule->setName(QStringLiteral("By code"));
        rule->setLeftProperty(
            model::PropertyTypeKey(QStringLiteral("Code"), model::DataTypeString));
        rule->setRightProperty(
            model::PropertyTypeKey(QStringLiteral("TaskCode"), model::DataTypeString));
        project.getLinkRuleModel()->addLinkRule(rule);

        QCOMPARE(PersistenceActivities::writeProject(project, source.folder.path()), 1);

        // The second project starts with the same task ids but default settings and no links, so
        // whatever matches below must have come from the file.
        ActivitiesFixture target(source.folder.path());
        int status = 0;
        PersistenceActivities::readProject(target.project(), source.folder.path(), status);
        QCOMPARE(status, 1);
        QCOMPARE(target.project().getSettings().getProjectStart(), start);
        QCOMPARE(target.project().getSettings().getProjectFinish(), finish);
        QCOMPARE(describeLinks(target.project().getTaskRelation()),
            describeLinks(project.getTaskRelation()));
        // Equal link texts only prove equal ids. This lookup goes through the task objects and so
        // shows that the link was tied to the target's own tasks.
        QVERIFY(target.project().getTaskRelation().findSuccessorLink(
            target.task(QStringLiteral("t1")), target.task(QStringLiteral("t2"))));
        const model::IProperty* cost = target.project().getRepository()->getProperty(
            QStringLiteral("t1"), QStringLiteral("Cost"), model::DataTypeDouble);
        QVERIFY(cost);
        QCOMPARE(cost->getValue().toDouble(), 1250.5);
        const model::LinkRule* readRule
            = target.project().getLinkRuleModel()->findLinkRuleById(QStringLiteral("rule-1"));
        QVERIFY(readRule);
        QCOMPARE(readRule->getName(), QStringLiteral("By code"));
        QCOMPARE(readRule->getRightProperty().toString(), QStringLiteral("TaskCode##xs:string"));
        // value(0) yields an empty string when nothing was recorded, so a missing message fails
        // the comparison instead of stopping the program.
        QCOMPARE(target.progress.messages.value(0),
            QStringLiteral("Reading Activities Model List from [%1] ...").arg(target.filePath()));

        // The raw text is checked as well, since a writer and reader that changed together would
        // still pass the round trip. Times carry seconds even when they are zero, and the link tag
        // ends right after suc, so the lag is not written as attributes.
        QFile written(source.filePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.contains("<domainActivities xmlns:xsi="));
        QVERIFY(text.contains(
            "<settings start=\"2024-03-01T08:00:00\" finish=\"2024-09-30T17:30:15\"/>"));
        QVERIFY(text.contains("<link pre=\"t1\" suc=\"t2\">"));
    }

    void deletedTasksLeaveTheirLinks()
    {
        ActivitiesFixture fixture;
        Task* t1 = fixture.task(QStringLiteral("t1"));
        Task* t2 = fixture.task(QStringLiteral("t2"));
        fixture.project().getTaskRelation().addSuccessor(t1, t2, model::LagInfo());
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        fixture.project().deleteObjects({t2}, removed, taken);
        QVERIFY(fixture.project().getTaskRelation().getTaskLinks().isEmpty());
        // deleteObjects takes t2 out of the project but does not free it; the caller has to delete
        // what it finds in removed. The links are checked before that, while t2 still exists.
        qDeleteAll(removed);
    }

    void settingsChangeOnlyWhatDiffers_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<int>("changes");
        QTest::addColumn<QString>("start");
        // Qt Test stores a plain string literal in a row as a QString, which is why these values
        // fit the QString column.
        QTest::newRow("no attributes") << QByteArray("<settings/>") << 0 << "2024-01-01T08:00:00";
        QTest::newRow("equal start") << QByteArray("<settings start=\"2024-01-01T08:00:00\"/>") << 0
                                     << "2024-01-01T08:00:00";
        // Neither an empty text nor "soon" is a date. Both are skipped without an error: the read
        // still ends with status 1 and both settings keep their values.
        QTest::newRow("empty and broken values")
            << QByteArray("<settings start=\"\" finish=\"soon\"/>") << 0 << "2024-01-01T08:00:00";
        QTest::newRow("new start") << QByteArray("<settings start=\"2025-02-03T07:15:00\"/>") << 1
                                   << "2025-02-03T07:15:00";
    }

    void settingsChangeOnlyWhatDiffers()
    {
        QFETCH(QByteArray, element);
        QFETCH(int, changes);
        QFETCH(QString, start);
        ActivitiesFixture fixture;
        domainActivities::ActivityProjectSettings& settings = fixture.project().getSettings();
        // The starting value must be set before the spy is created, otherwise this call would be
        // counted as a change. It equals the date in the "equal start" row, which therefore
        // expects no signal.
        settings.setProjectStart(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        const QDateTime finish = settings.getProjectFinish();
        fixture.writeFile(activitiesFile(element));
        QSignalSpy spy(&settings, &domainActivities::ActivityProjectSettings::changed);
        int status = 0;
        PersistenceActivities::readProject(fixture.project(), fixture.folder.path(), status);
        QCOMPARE(status, 1);
        QCOMPARE(spy.count(), changes);
        QCOMPARE(settings.getProjectStart(), QDateTime::fromString(start, Qt::ISODate));
        QCOMPARE(settings.getProjectFinish(), finish);
    }

    void linkAttributesAndLagChild_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QString>("expected");
        // FS becomes lag type 2, and with no unit given the lag gets unit 10.
        QTest::newRow("type and lag attributes")
            << QByteArray("<link pre=\"t1\" suc=\"t2\" type=\"FS\" lag=\"2\"/>") << "t1>t2 2/2/10";
        // The child element replaces all that the attributes say: type 4 instead of the one for
        // ff, and 3.5 instead of 2.
        QTest::newRow("child lag wins")
            << QByteArray("<link pre=\"t1\" suc=\"t2\" type=\"ff\" lag=\"2\">"
                          "<lag type=\"4\" v=\"3.5\" unit=\"12\"/></link>")
            << "t1>t2 4/3.5/12";
        // The mixed-case "sS" is understood as type 4, so the case of the letters does not matter.
        // The successor "later" does not exist, yet the link is kept under that id.
        QTest::newRow("unknown task kept")
            << QByteArray("<link pre=\"t1\" suc=\"later\" type=\"sS\" lag=\"5\"/>")
            << "t1>later 4/5/10";
    }

    void linkAttributesAndLagChild()
    {
        QFETCH(QByteArray, link);
        QFETCH(QString, expected);
        ActivitiesFixture fixture;
        fixture.writeFile(activitiesFile("<linkSection>" + link + "</linkSection>"));
        int status = 0;
        PersistenceActivities::readProject(fixture.project(), fixture.folder.path(), status);
        QCOMPARE(status, 1);
        QCOMPARE(describeLinks(fixture.project().getTaskRelation()), expected);
    }

    void missingDamagedAndUnwritableFiles()
    {
        ActivitiesFixture fixture;
        int status = 0;
        // With no file yet in the folder, the status alone tells the caller; not even the
        // "Reading" message is sent.
        PersistenceActivities::readProject(fixture.project(), fixture.folder.path(), status);
        QCOMPARE(status, -1);
        QVERIFY(fixture.progress.messages.isEmpty());

        // What was read before the error stays.
        fixture.writeFile(activitiesFile(
            "<settings start=\"2030-01-01T08:00:00\"/><linkSection><link pre=\"t1\" suc=\"t2\">")
                              .replace("</anyRoot>", ""));
        // Removing the closing root tag leaves link, linkSection and the root open, so the parser
        // fails only at the end, after the settings were applied. Callers that get -2 must expect
        // a partly changed project.
        PersistenceActivities::readProject(fixture.project(), fixture.folder.path(), status);
        QCOMPARE(status, -2);
        QCOMPARE(fixture.project().getSettings().getProjectStart(),
            QDateTime::fromString(QStringLiteral("2030-01-01T08:00:00"), Qt::ISODate));
        QVERIFY(fixture.progress.errors.value(0).startsWith(QStringLiteral("Error: ")));
        QVERIFY(fixture.progress.errors.value(0).endsWith(
            QStringLiteral("\nFile: %1").arg(fixture.filePath())));

        // The target folder does not exist, and the -1 shows that the writer does not create it.
        QCOMPARE(PersistenceActivities::writeProject(
                     fixture.project(), fixture.folder.filePath(QStringLiteral("missing"))),
            -1);
    }

    void configOfOldProjectFiles()
    {
        ActivitiesFixture fixture;
        const QString pfs = fixture.folder.writeFile(QStringLiteral("old.pfs"),
            "<project version=\"1.4.2\"><cBookmarkListActivities>"
            "<cBookmark ID=\"b1\" name=\"Dates\" bkmType=\"1\"><col v=\"Start##xs:dateTime\"/>"
            "</cBookmark></cBookmarkListActivities></project>");
        // The same bookmark model is watched through all three reads, so the final count of 1
        // shows that the two failing calls neither removed nor added a bookmark.
        model::TableBookmarkModel* bookmarks
            = fixture.project().getObjectHierarchy()->getTableColumnsModel()->getBookmarkModel();
        int status = 0;
        PersistenceActivities::readConfigV14(fixture.project(), pfs, status);
        QCOMPARE(status, 1);
        QCOMPARE(bookmarks->bookmarkNames(), QStringList {QStringLiteral("Dates")});
        QCOMPARE(fixture.progress.messages.value(0),
            QStringLiteral("Reading Activities Config (v1.4) from [%1] ...").arg(pfs));

        // The status variable still holds 1 from the previous call, so the -1 also proves that a
        // failure overwrites it.
        PersistenceActivities::readConfigV14(
            fixture.project(), fixture.folder.filePath(QStringLiteral("none.pfs")), status);
        QCOMPARE(status, -1);
        const QString broken
            = fixture.folder.writeFile(QStringLiteral("broken.pfs"), "<project><cBookmark");
        PersistenceActivities::readConfigV14(fixture.project(), broken, status);
        QCOMPARE(status, -2);
        QCOMPARE(bookmarks->bookmarkCount(), 1);
    }
};

VELMAR_TEST(TestPersistenceActivitiesFiles)
#include "tst_persistenceactivitiesfiles.moc"
