/*
 * Feeds small XML project plans to DataMpx and checks the tasks, links, calendars and properties
 * that come out. The helpers project(), task() and link() assemble the text, and Import writes it
 * to a temporary file and imports it in its constructor, so a test has the finished result in hand
 * on the next line. Tests that need other options, no progress object or two imports into one
 * ActivityProject build the reader themselves and then own its model. An import returns 1 on
 * success and a negative number on failure. Tasks are looked up by identifier, such as "plan::1"
 * for UID 1 in plan.xml, while links and calendars are read from the ActivityProject the reader
 * was given.
 */
#include "scheduleimportfixture.h"

#include <datamodelMpx/datampx.h>

#include <basic/serializable.h>
#include <model/propertytype.h>
#include <model/relationlag.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <QXmlStreamReader>

#include <climits>
#include <memory>

using datamodelMpx::DataMpx;
using domainActivities::ActivityProject;
using domainActivities::Task;
using scheduleImportTest::spansText;
using scheduleImportTest::taskOf;
using scheduleImportTest::treeText;
using scheduleImportTest::valueOf;

namespace {

// Puts the body straight below the project element, after its name, so callers must bring their
// own Tasks or Calendars wrapper. Elements keep the order in which the caller joins them.
QByteArray project(const QByteArray& body)
{
    return "<Project><Name>P</Name>" + body + "</Project>";
}

// One uid serves as UID, ID and name: task("4", "1.2.1") is named T4 and sits at outline 1.2.1. No
// WBS element is written, so what getWbs() returns in these tests comes from the outline number.
// The extra elements follow the outline number.
QByteArray task(const QByteArray& uid, const QByteArray& outline, const QByteArray& more = {})
{
    return "<Task><UID>" + uid + "</UID><ID>" + uid + "</ID><Name>T" + uid
        + "</Name><OutlineNumber>" + outline + "</OutlineNumber>" + more + "</Task>";
}

// The lag is in tenths of a minute unless the format is a percentage: 4800 with format 7 is 480
// minutes. The numbers go into the file unchecked, which lets links_data() send types and formats
// the reader does not know.
QByteArray link(const QByteArray& predecessor, int type, int lag, int format)
{
    return "<PredecessorLink><PredecessorUID>" + predecessor + "</PredecessorUID><Type>"
        + QByteArray::number(type) + "</Type><LinkLag>" + QByteArray::number(lag)
        + "</LinkLag><LagFormat>" + QByteArray::number(format) + "</LagFormat></PredecessorLink>";
}

// One import of a file written from the given content.
struct Import
{
    // With an empty nameSpace the prefix of the identifiers is taken from the file name, so the
    // default plan.xml gives "plan::1". A failed import does not stop the constructor; the test
    // has to look at result.
    explicit Import(const QByteArray& content, const QString& fileName = QStringLiteral("plan.xml"),
        const QString& nameSpace = QString())
        : reader(&activities)
    {
        path = folder.writeFile(fileName, content);
        // The options must be set before importFile(), which builds the identifiers from them and
        // writes the name space it used back into the same field.
        reader.options.nameSpace = nameSpace;
        reader.options.modelName = fileName;
        result = reader.importFile(path, &progress);
    }
    // The model left in the reader belongs to this struct. The body runs before the members are
    // destroyed, so the model goes while the reader and the activity project still exist. After
    // discardImport() the pointer is null and the delete does nothing.
    ~Import() { delete reader.model; }

    // Gives null both for an unknown identifier and when there is no model, so a test that expects
    // a task to be absent should also find another one that is present.
    Task* find(const QString& id) const { return taskOf(reader.model, id); }

    testSupport::TempFolder folder;
    // Must stay declared before the reader: members are constructed in order of declaration, and
    // the reader is given the address of this project. Destruction runs the other way, so the
    // project outlives the reader.
    ActivityProject activities {nullptr};
    DataMpx reader;
    testSupport::RecordingProgress progress;
    QString path;
    // What importFile() returned: 1 for success, -2 when no project element was found, -3 when
    // reading broke off after one. The 0 stands just until the constructor has run the import.
    int result = 0;
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. Q_OBJECT in a source file is why the generated
// moc file is included at the end.
class TestMpxImport : public QObject
{
    Q_OBJECT

private slots:
    // Called before each test function and before each row of a table, so property types
    // registered by one import are not carried along by the test order. The reset in
    // cleanupTestCase() follows the last test.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Hours and minutes are added up as whole minutes: PT8H30M0S is 8 * 60 + 30 = 510. Seconds are
    // cut off, not rounded, so 1:02:59 stays 62. 147483648 hours would be 8849018880 minutes, more
    // than an int holds, and the result stops at INT_MAX instead of wrapping round.
    void durationToMinutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::newRow("eight hours") << "PT8H0M0S" << 480;
        QTest::newRow("half hour") << "PT8H30M0S" << 510;
        QTest::newRow("zero") << "PT0H0M0S" << 0;
        QTest::newRow("week") << "PT40H0M0S" << 2400;
        QTest::newRow("seconds ignored") << "PT1H2M59S" << 62;
        QTest::newRow("beyond the range") << "PT147483648H0M0S" << INT_MAX;
    }
    void durationToMinutes()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(datamodelMpx::durationToMinutes(text), minutes);
    }

    // The two codes tell how far reading came: -2 when no project element turned up, even if the
    // XML is well formed, and -3 when a project was entered but the rest could not be read. A %1
    // in the expected line stands for the path, known once the file is written.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("line");
        QTest::newRow("no project")
            << QByteArray("<Other><Task/></Other>") << -2 << "ERROR: No project found in file [%1]";
        QTest::newRow("not xml") << QByteArray("garbage") << -2
                                 << "ERROR: No project found in file [%1]";
        QTest::newRow("broken after the project")
            << QByteArray("<Project><Tasks>" + task("1", "1") + "<Task><UID>2</U") << -3
            << "Failed to read file [%1] correctly.";
        // The text of the notes is gathered from any depth: the file is refused before.
        QTest::newRow("notes nested too deep")
            << project("<Tasks>"
                   + task("1", "1",
                       "<Notes>" + testSupport::nested("<p>", "x", "</p>", 100000) + "</Notes>")
                   + "</Tasks>")
            << -3 << basic::xmlDepthError();
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(QString, line);
        Import import(content);
        QCOMPARE(import.result, result);
        // Messages and errors are searched together, so a row does not fix which of the two lists
        // its line is reported to.
        const QStringList lines = import.progress.messages + import.progress.errors;
        // The path is filled in just where the line has a %1; QString::arg() on text without a
        // place marker would print a warning, and the depth error carries no path.
        QVERIFY2(lines.contains(line.contains("%1") ? line.arg(import.path) : line),
            qPrintable(lines.join('|')));
    }

    // Import would create the file first, so the reader is set up by hand with a path that does
    // not exist. This is the third failure code, -1, and the sole message is the one about
    // opening.
    void unopenableFile()
    {
        ActivityProject activities(nullptr);
        DataMpx reader(&activities);
        testSupport::RecordingProgress progress;
        QCOMPARE(reader.importFile(QStringLiteral("/nonexistent/plan.xml"), &progress), -1);
        QCOMPARE(progress.messages, QStringList {"Failed to open file [/nonexistent/plan.xml]."});
    }

    // The project element need not be the root of the document; the reader goes down through
    // Wrapper to find it. The closing message carries the plain name plan.xml, unlike the failure
    // lines, which carry the whole path.
    void projectFoundBelowAnotherRoot()
    {
        Import import(
            "<Wrapper>" + project("<Tasks>" + task("1", "1") + "</Tasks>") + "</Wrapper>");
        QCOMPARE(import.result, 1);
        QVERIFY(import.find("plan::1"));
        QCOMPARE(import.progress.messages.last(), QStringLiteral("Project [plan.xml] imported."));
    }

    // The name space is joined to the UID with "::", unless it ends in a dash after other text:
    // "ABC" gives ABC::12 but "ABC-" gives ABC-12. A dash alone does not count as such an ending
    // and gives -::12. An empty name space is replaced by the file name without its last suffix
    // and with the blank turned into an underscore.
    void identifiers_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nameSpaceAfter");
        QTest::newRow("from the file name") << "My Plan.xml"
                                            << ""
                                            << "My_Plan::12"
                                            << "My_Plan";
        // Just the last suffix is cut off; the dot inside the name stays part of the identifier.
        QTest::newRow("dots kept") << "a.b.xml"
                                   << ""
                                   << "a.b::12"
                                   << "a.b";
        QTest::newRow("ending in a dash") << "p.xml"
                                          << "ABC-"
                                          << "ABC-12"
                                          << "ABC-";
        QTest::newRow("a lone dash") << "p.xml"
                                     << "-"
                                     << "-::12"
                                     << "-";
        QTest::newRow("plain") << "p.xml"
                               << "ABC"
                               << "ABC::12"
                               << "ABC";
    }
    void identifiers()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, nameSpace);
        QFETCH(QString, id);
        QFETCH(QString, nameSpaceAfter);
        Import import(project("<Tasks>" + task("12", "1") + "</Tasks>"), fileName, nameSpace);
        QCOMPARE(import.result, 1);
        QVERIFY(import.find(id));
        // The import stores the name space it settled on in the options, so "My Plan.xml" with an
        // empty field reads back as My_Plan.
        QCOMPARE(import.reader.options.nameSpace, nameSpaceAfter);
        // The UID of the file stays available as a property of its own, whatever prefix the
        // identifier has.
        QCOMPARE(valueOf(import.reader.model, id, "UniqueID", model::DataTypeInt), QString("12"));
    }

    // By default a task with a GUID takes it as its whole identifier, with no name space in front,
    // and also keeps it as a property. With useGuid off the same task falls back to name space and
    // UID, here g::3 from g.xml.
    void guidAsIdentifier()
    {
        const QByteArray guid = "<GUID>6F9619FF-8B86-D011-B42D-00C04FC964FF</GUID>";
        Import withGuid(project("<Tasks>" + task("3", "1", guid) + "</Tasks>"));
        QVERIFY(withGuid.find("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
        QCOMPARE(valueOf(withGuid.reader.model, "6F9619FF-8B86-D011-B42D-00C04FC964FF", "Guid",
                     model::DataTypeID),
            QString("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

        // Import has already run its import when its constructor returns, which is too late to
        // change useGuid, so this part sets up its own reader and deletes the model itself.
        testSupport::TempFolder folder;
        ActivityProject activities(nullptr);
        DataMpx reader(&activities);
        reader.options.useGuid = false;
        const QString path
            = folder.writeFile("g.xml", project("<Tasks>" + task("3", "1", guid) + "</Tasks>"));
        // Passing null for the progress is allowed; the import then runs without reporting.
        QCOMPARE(reader.importFile(path, nullptr), 1);
        QVERIFY(taskOf(reader.model, "g::3"));
        delete reader.model;
    }

    // A task goes below the nearest ancestor the file has. 2.7.1 has no 2.7, so T9 lands below T5,
    // which is 2; 3.4.5 has neither 3.4 nor 3, so T6 lands at the top. A dash divides levels just
    // as a dot does: 2-1 is a child of 2, and 2-1-3 a child of 2-1.
    void outlineTree()
    {
        Import import(project("<Tasks>" + task("0", "0", "<Start>2024-01-08T08:00:00</Start>")
            + task("1", "1") + task("2", "1.1") + task("3", "1.2") + task("4", "1.2.1")
            + task("5", "2") + task("6", "3.4.5") + task("7", "2-1") + task("8", "2-1-3")
            + task("9", "2.7.1") + "</Tasks>"));
        QCOMPARE(import.result, 1);
        Task* root = import.reader.model->getRootTask();
        QCOMPARE(treeText(root), QString("T1(T2,T3(T4)),T5(T7(T8),T9),T6"));
        // The summary task of the project gives its values to the root task.
        QCOMPARE(root->getStart(), QDateTime(QDate(2024, 1, 8), QTime(8, 0)));
        QCOMPARE(root->getMode(), int(Task::ModeAutomatic));
        // The ten UIDs 0 to 9 are counted, including T0, which became the root and is therefore
        // missing from the tree text.
        QCOMPARE(import.reader.taskCount, 10);
    }

    // The outline number alone places a task; a WBS of the same form does not replace it. Finding
    // the second task shows that the import went on and that a model exists, without which the
    // first check would prove nothing.
    void taskWithoutOutlineNumberDropped()
    {
        Import import(
            project("<Tasks><Task><UID>1</UID><WBS>1</WBS></Task>" + task("2", "1") + "</Tasks>"));
        QVERIFY(!import.find("plan::1"));
        QVERIFY(import.find("plan::2"));
    }

    // The task has two baselines to show that number 0 is the one taken. Baseline 1 has other
    // dates, a finish before its start and 32 hours, so any value leaking from it would fail a
    // check below. Durations come out in minutes: 16 hours are 960, 20 hours 1200 and 8 hours 480.
    void taskValues()
    {
        Import import(project("<Tasks>"
            + task("1", "1",
                "<Manual>1</Manual><Start>2024-01-08T08:00:00</Start>"
                "<Finish>2024-01-09T17:00:00</Finish><Duration>PT16H0M0S</Duration>"
                "<ActualStart>2024-01-08T09:00:00</ActualStart>"
                "<ActualFinish>2024-01-10T12:00:00</ActualFinish>"
                "<ActualDuration>PT20H0M0S</ActualDuration>"
                "<Baseline><Number>0</Number><Start>2024-01-01T08:00:00</Start>"
                "<Finish>2024-01-03T17:00:00</Finish><Duration>PT8H0M0S</Duration></Baseline>"
                "<Baseline><Number>1</Number><Start>2024-02-01T08:00:00</Start>"
                "<Finish>2023-12-03T17:00:00</Finish><Duration>PT32H0M0S</Duration></Baseline>")
            + task("2", "2", "<Manual>0</Manual>") + "</Tasks>"));
        Task* first = import.find("plan::1");
        QVERIFY(first);
        QCOMPARE(first->getMode(), int(Task::ModeManual));
        // Manual set to 0 gives the automatic mode, the same as the root task has in
        // outlineTree(), where the element is absent.
        QCOMPARE(import.find("plan::2")->getMode(), int(Task::ModeAutomatic));
        QCOMPARE(first->getNumber(), 1);
        QCOMPARE(first->getWbs(), QString("1"));
        QCOMPARE(first->getFinish(), QDateTime(QDate(2024, 1, 9), QTime(17, 0)));
        QCOMPARE(first->getActualFinish(), QDateTime(QDate(2024, 1, 10), QTime(12, 0)));
        // The actual duration is the task's actual duration; the planned one stays.
        QCOMPARE(first->getDuration(), 960);
        QCOMPARE(first->getActualDuration(), 1200);
        QCOMPARE(first->getBaselineStart(), QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        QCOMPARE(first->getBaselineFinish(), QDateTime(QDate(2024, 1, 3), QTime(17, 0)));
        QCOMPARE(first->getBaselineDuration(), 480);
    }

    // The first three columns are numbers as the file has them, the others what the link must
    // hold. Types 0, 1, 2, 3 become 1, 2, 3, 4, and an unknown type becomes 0. Units are 10 for
    // minutes, 11 for hours, 12 for days, 13 for weeks, 1 for percent and -1 for a format the
    // reader does not know.
    void links_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("lag");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("linkType");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("workingTime");
        // Working time is kept in working minutes (hours in whole tenths for a format in
        // hours), which the schedule counts on the successor's calendar; elapsed time in its
        // own unit when whole.
        QTest::newRow("FS half a day") << 1 << 2400 << 7 << 2 << 240.0 << 10 << true;
        QTest::newRow("FF one day") << 0 << 4800 << 7 << 1 << 480.0 << 10 << true;
        // 1200 tenths are 120 minutes, or 2.0 hours. The next two rows show the limit: 90 minutes
        // are 1.5 hours and stay hours, while 200 minutes are 3.33 hours, no whole tenth, and are
        // kept as minutes so that nothing is lost by rounding.
        QTest::newRow("SF two hours") << 2 << 1200 << 5 << 3 << 2.0 << 11 << true;
        QTest::newRow("hour and a half") << 1 << 900 << 5 << 2 << 1.5 << 11 << true;
        QTest::newRow("hours of no whole tenth") << 1 << 2000 << 5 << 2 << 200.0 << 10 << true;
        // Days, weeks and months of working time are not turned back into their unit: 96000 tenths
        // stay 9600 minutes, so the result does not depend on how long a working month is.
        QTest::newRow("SS month") << 3 << 96000 << 11 << 4 << 9600.0 << 10 << true;
        QTest::newRow("week") << 1 << 24000 << 9 << 2 << 2400.0 << 10 << true;
        QTest::newRow("minutes") << 1 << 450 << 3 << 2 << 45.0 << 10 << true;
        // A percentage is taken as it stands, without the division by ten, and does not count as
        // working time.
        QTest::newRow("percent") << 1 << 50 << 19 << 2 << 50.0 << 1 << false;
        // Elapsed days have 1440 minutes. 2400 tenths are 240 minutes, no whole day, so they stay
        // minutes; the 28800 of the next row are 2880 minutes, exactly 2 days.
        QTest::newRow("elapsed part of a day") << 1 << 2400 << 8 << 2 << 240.0 << 10 << false;
        QTest::newRow("elapsed days") << 1 << 28800 << 8 << 2 << 2.0 << 12 << false;
        QTest::newRow("elapsed hours") << 3 << 6000 << 6 << 4 << 10.0 << 11 << false;
        // 100800 tenths are 10080 minutes, which is 7 * 1440, one full elapsed week.
        QTest::newRow("elapsed week") << 1 << 100800 << 10 << 2 << 1.0 << 13 << false;
        QTest::newRow("elapsed minutes") << 1 << 450 << 4 << 2 << 45.0 << 10 << false;
        // The estimated formats behave like their plain partners: 39 like 7 in working time, 40
        // like 8 in elapsed time.
        QTest::newRow("estimated days") << 1 << 4800 << 39 << 2 << 480.0 << 10 << true;
        QTest::newRow("estimated elapsed days") << 1 << 28800 << 40 << 2 << 2.0 << 12 << false;
        QTest::newRow("elapsed percent") << 1 << 20 << 20 << 2 << 20.0 << 1 << false;
        // An unknown format still has its lag divided by ten, but gets unit -1 and is not working
        // time.
        QTest::newRow("unknown format") << 1 << 4800 << 21 << 2 << 480.0 << -1 << false;
        // A link of an unknown type is still made, with type 0, instead of being dropped.
        QTest::newRow("unknown type") << 7 << 0 << 7 << 0 << 0.0 << 10 << true;
        // A lead is a negative lag and keeps its sign through the conversion.
        QTest::newRow("lead") << 1 << -4800 << 7 << 2 << -480.0 << 10 << true;
    }
    void links()
    {
        QFETCH(int, type);
        QFETCH(int, lag);
        QFETCH(int, format);
        QFETCH(int, linkType);
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(bool, workingTime);
        Import import(project("<Tasks>" + task("1", "1")
            + task("2", "2", link("1", type, lag, format)) + "</Tasks>"));
        // The successor comes first and the predecessor second; exchanged, the look-up would ask
        // for a link that the file does not have.
        const domainActivities::TaskLink* found
            = import.activities.getTaskRelation().findPredecessorLink(
                import.find("plan::2"), import.find("plan::1"));
        QVERIFY(found);
        const model::LagInfo info = found->getData().lag();
        QCOMPARE(info.type, linkType);
        QCOMPARE(info.value, value);
        QCOMPARE(info.unit, unit);
        QCOMPARE(info.workingTime, workingTime);
        // Holds for the rows with an unknown type or format too: they are imported without an
        // error being reported.
        QVERIFY(import.progress.errors.isEmpty());
    }

    // The baselines file of MS Project holds baselines 1 to 10 of its task and no baseline 0:
    // the task has no baseline, and none of the saved copies stands in for it.
    void savedBaselinesAreNoBaseline()
    {
        // The test counts the baselines numbered 0 in the sample with its own XML pass and then
        // expects as many tasks with a baseline from the import. The expected number thus comes
        // from the file and is not written into the test.
        const QString path = testSupport::sharedSamplePath(QStringLiteral("mspdi/baselines.xml"));
        // The sample is shared and may be absent, so the test is skipped there and not failed.
        if (!QFile::exists(path))
            QSKIP("the shared MS Project samples are not on this machine");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int baselines = 0;
        int numberZero = 0;
        bool inBaseline = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // The flag limits the count to numbers inside a baseline, since an element called
            // Number could stand elsewhere. The name is tested before readElementText(), because
            // that call moves the reader on to the closing tag and would swallow other elements.
            if (xml.isStartElement() && xml.name() == QLatin1String("Baseline")) {
                inBaseline = true;
                ++baselines;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("Baseline")) {
                inBaseline = false;
            } else if (inBaseline && xml.isStartElement() && xml.name() == QLatin1String("Number")
                && xml.readElementText().trimmed() == QLatin1String("0")) {
                ++numberZero;
            }
        }
        // Without this a sample that has no baselines would pass, as 0 tasks would match 0
        // numbers.
        QVERIFY(baselines >= 10);
        ActivityProject activities(nullptr);
        DataMpx reader(&activities);
        QCOMPARE(reader.importFile(path, nullptr), 1);
        // Takes over the model the reader leaves behind. Declared after the project and the
        // reader, it is destroyed before them, also when a check below returns early.
        std::unique_ptr<domainActivities::TaskModel> model(reader.model);
        int withBaseline = 0;
        for (Task* found : qAsConst(reader.tasksByUid)) {
            withBaseline += found->getBaselineStart().isValid() ? 1 : 0;
            if (found->getBaselineStart().isValid() && found->getBaselineFinish().isValid())
                QVERIFY(found->getBaselineStart() <= found->getBaselineFinish());
        }
        QCOMPARE(withBaseline, numberZero);
    }

    // Links are resolved while the tasks are read, so a predecessor must already have been seen
    // when its successor is read.
    void linkCases()
    {
        // A predecessor later in the file links nothing; two links to one predecessor leave
        // the second; links written without text between them are all read.
        Import import(project("<Tasks>" + task("1", "1")
            + task("2", "2", link("3", 1, 0, 7) + link("1", 1, 0, 7) + link("1", 3, 4800, 7))
            + task("3", "3") + task("4", "4", link("1", 1, 0, 7) + link("2", 1, 0, 7))
            + "</Tasks>"));
        const domainActivities::TaskRelation& relation = import.activities.getTaskRelation();
        Task* t1 = import.find("plan::1");
        Task* t2 = import.find("plan::2");
        Task* t3 = import.find("plan::3");
        Task* t4 = import.find("plan::4");
        QVERIFY(!relation.findPredecessorLink(t2, t3));
        const domainActivities::TaskLink* kept = relation.findPredecessorLink(t2, t1);
        QVERIFY(kept);
        // The second link from T2 to T1 has replaced the first: type 3 is start to start, and its
        // 4800 tenths are 480 minutes.
        QCOMPARE(kept->getData().lag().type, int(model::LagInfo::StartToStart));
        QCOMPARE(kept->getData().lag().value, 480.0);
        QVERIFY(relation.findPredecessorLink(t4, t1));
        QVERIFY(relation.findPredecessorLink(t4, t2));
        // Five links are written and three remain: T2 to T1, T4 to T1 and T4 to T2. The one to T3
        // was not made, and the double one counts once.
        QCOMPARE(relation.linkCount(), 3);
    }

    // A working day, week or month of a length none can have is refused with a warning that
    // names the element and its text; the defaults stay, and so the calendar's 8 hours a day.
    void timeUnitsRefused_data()
    {
        // The expected warnings may be just the beginning of the message, since they are searched
        // as parts of it. A value has to be more than 0 and at most 1440 for the minutes of a day,
        // and at most 31 for the days of a month; text that is no number is refused as well.
        QTest::addColumn<QByteArray>("units");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("no minutes a day")
            << QByteArray("<MinutesPerDay>0</MinutesPerDay>")
            << QStringList {"WARNING: MinutesPerDay 0 is refused: a working day has more than 0 "
                            "and at most 1440 minutes; 480 minutes are kept."};
        QTest::newRow("more than a day") << QByteArray("<MinutesPerDay>1500</MinutesPerDay>")
                                         << QStringList {"WARNING: MinutesPerDay 1500 is refused"};
        QTest::newRow("week and month")
            << QByteArray("<MinutesPerWeek>abc</MinutesPerWeek><DaysPerMonth>-3</DaysPerMonth>")
            << QStringList {"WARNING: MinutesPerWeek abc is refused",
                   "WARNING: DaysPerMonth -3 is refused: a working month has more than 0 and at "
                   "most 31 days; 20 days are kept."};
    }

    void timeUnitsRefused()
    {
        QFETCH(QByteArray, units);
        QFETCH(QStringList, warnings);
        // The units stand before the calendar, which takes its hours a day from them: the kept 480
        // minutes give 8.0 hours.
        Import import(project(units
            + "<Calendars><Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1"
              "</IsBaseCalendar></Calendar></Calendars>"));
        // A refused unit does not fail the import; it costs a warning and leaves the default in
        // place.
        QCOMPARE(import.result, 1);
        QCOMPARE(import.reader.minutesPerDay, 480);
        QCOMPARE(import.reader.minutesPerWeek, 2400);
        QCOMPARE(import.reader.daysPerMonth, 20);
        for (const QString& warning : warnings)
            QVERIFY2(!import.progress.messages.filter(warning).isEmpty(),
                qPrintable(import.progress.messages.join('\n')));
        const domainActivities::Calendar* standard
            = import.activities.getCalendarModel().findCalendar("plan::1");
        QVERIFY(standard);
        QCOMPARE(standard->getHoursPerDay(), 8.0);
    }

    // Work is stored in working days of the project's own length: 16 hours are 960 minutes, and
    // 960 / 600 is 1.6. With the default of 480 minutes the same element gives 2, as in
    // properties_data().
    void timeUnits()
    {
        Import changed(project("<MinutesPerDay>600</MinutesPerDay><Tasks>"
            + task("1", "1", "<Work>PT16H0M0S</Work>") + "</Tasks>"));
        QCOMPARE(valueOf(changed.reader.model, "plan::1", "Work", model::DataTypeDouble),
            QString("1.6"));
    }

    // Both projects end up in one model. The tasks of the second go below an extra top task called
    // newTask, so its outline number 1 does not collide with the 1 of the first project.
    void secondProject()
    {
        Import import("<Projects>" + project("<Tasks>" + task("1", "1") + "</Tasks>")
            + project("<Tasks>" + task("2", "1") + "</Tasks>") + "</Projects>");
        QCOMPARE(import.result, 1);
        QCOMPARE(treeText(import.reader.model->getRootTask()), QString("T1,newTask(T2)"));
    }

    // Day types 1 to 7 run from Sunday to Saturday, while getWeekDay() counts from Monday as 0:
    // type 1 is index 6, 2 is 0, 3 is 1 and 7 is 5. Type 0 with a period describes dates instead
    // of a weekday. The entry without a day type and the exception without an end date are there
    // to show that incomplete entries add no days.
    void calendars()
    {
        const QByteArray standard
            = "<Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar>"
              "<WeekDays>"
              "<WeekDay><DayType>1</DayType><DayWorking>1</DayWorking><WorkingTimes>"
              "<WorkingTime><FromTime>08:00:00</FromTime><ToTime>12:00:00</ToTime></WorkingTime>"
              "<WorkingTime><FromTime>13:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime>"
              "</WorkingTimes></WeekDay>"
              "<WeekDay><DayType>2</DayType><DayWorking>1</DayWorking><WorkingTimes>"
              "<WorkingTime><FromTime>16:00:00</FromTime><ToTime>00:00:00</ToTime></WorkingTime>"
              "<WorkingTime><FromTime>12:00:00</FromTime><ToTime>08:00:00</ToTime></WorkingTime>"
              "</WorkingTimes></WeekDay>"
              "<WeekDay><DayType>7</DayType><DayWorking>0</DayWorking></WeekDay>"
              "<WeekDay><DayType>0</DayType><DayWorking>0</DayWorking><TimePeriod>"
              "<FromDate>2015-12-24T00:00:00</FromDate><ToDate>2015-12-26T23:59:00</ToDate>"
              "</TimePeriod></WeekDay>"
              "<WeekDay><DayWorking>0</DayWorking></WeekDay>"
              "</WeekDays><Exceptions><Exception><TimePeriod><FromDate>2016-01-01T00:00:00"
              "</FromDate></TimePeriod></Exception></Exceptions></Calendar>";
        // Changes just Tuesday and names calendar 1 as its base, so the remaining days have to
        // come from there. Its GUID, braces included, becomes its identifier.
        const QByteArray derived
            = "<Calendar><UID>3</UID><GUID>{ABCDEF01-0000-0000-0000-000000000003}</GUID>"
              "<Name>Site</Name><IsBaseCalendar>0</IsBaseCalendar>"
              "<BaseCalendarUID>1</BaseCalendarUID><WeekDays>"
              "<WeekDay><DayType>3</DayType><DayWorking>1</DayWorking><WorkingTimes>"
              "<WorkingTime><FromTime>07:00:00</FromTime><ToTime>15:00:00</ToTime></WorkingTime>"
              "</WorkingTimes></WeekDay></WeekDays></Calendar>";
        // The project names calendar 3 before any calendar has been read, so the choice can be
        // settled just after they are known. 450 minutes a day give 7.5 hours.
        Import import(project("<CalendarUID>3</CalendarUID><MinutesPerDay>450</MinutesPerDay>"
                              "<Calendars>"
            + standard + derived + "<Calendar><Name>no uid</Name></Calendar></Calendars>"));
        QCOMPARE(import.result, 1);
        domainActivities::CalendarModel& calendars = import.activities.getCalendarModel();
        const domainActivities::Calendar* base = calendars.findCalendar("plan::1");
        QVERIFY(base);
        QCOMPARE(base->getName(), QString("Standard"));
        QCOMPARE(base->getComment(), QString("Imported from MS Project [plan.mpp]"));
        QCOMPARE(base->getHoursPerDay(), 7.5);
        QCOMPARE(spansText(base->getWeekDay(6)), QString("08:00-12:00 13:00-17:00"));
        // Of Monday's two spans the first ends at 00:00, meaning the end of the day, and is kept;
        // the second runs backwards from 12:00 to 08:00 and is left out.
        QCOMPARE(spansText(base->getWeekDay(0)), QString("16:00-00:00"));
        // The file says nothing about Tuesday for this calendar, so the default working times
        // stand.
        QCOMPARE(spansText(base->getWeekDay(1)), QString("08:00-12:00 13:00-17:00"));
        QCOMPARE(spansText(base->getWeekDay(5)), QString("-"));
        // The period from 24 to 26 December becomes one entry for each day, three in all.
        QCOMPARE(base->getUserDefinedDays().size(), 3);
        // This date is a Friday, which works by default, so the empty day can come just from the
        // period.
        QCOMPARE(spansText(base->getDay(QDate(2015, 12, 25))), QString("-"));

        const domainActivities::Calendar* site
            = calendars.findCalendar("{ABCDEF01-0000-0000-0000-000000000003}");
        QVERIFY(site);
        // calendarIds leads from the UID in the file to the identifier in the project, which need
        // not contain the UID at all.
        QCOMPARE(import.reader.calendarIds.value(3), site->getID());
        QCOMPARE(spansText(site->getWeekDay(1)), QString("07:00-15:00"));
        QCOMPARE(spansText(site->getWeekDay(0)), QString("16:00-00:00"));
        QCOMPARE(site->getUserDefinedDays().size(), 3);
        QCOMPARE(
            calendars.getCalendarForTask(import.reader.model->getRootTask(), false, nullptr), site);
        // The two calendars of the file join the one an activity project already has; the entry
        // without a UID adds none.
        QCOMPARE(calendars.getCalendars().size(), 3);
    }

    // A task that names a calendar of the file is planned on it; one with -1 or with a
    // calendar the file does not hold keeps the project's, also below a summary task that
    // names another.
    void tasksTakeTheCalendarsTheyName()
    {
        // Calendar 2 is named by a summary task and by one child, so the children with -1, with an
        // unknown 9 or with no entry show that a calendar is not handed down from the parent. The
        // -1 of task 0, which becomes the root, must not undo the project's calendar 1.
        Import import(project("<CalendarUID>1</CalendarUID><Calendars>"
                              "<Calendar><UID>1</UID><Name>Standard</Name></Calendar>"
                              "<Calendar><UID>2</UID><Name>Night</Name></Calendar></Calendars>"
                              "<Tasks>"
            + task("0", "0", "<CalendarUID>-1</CalendarUID>")
            + task("1", "1", "<CalendarUID>2</CalendarUID>")
            + task("4", "1.1", "<CalendarUID>-1</CalendarUID>")
            + task("5", "1.2", "<CalendarUID>2</CalendarUID>") + task("6", "1.3")
            + task("7", "1.3.1", "<CalendarUID>9</CalendarUID>")
            + task("2", "2", "<CalendarUID>-1</CalendarUID>")
            + task("3", "3", "<CalendarUID>9</CalendarUID>") + "</Tasks>"));
        QCOMPARE(import.result, 1);
        domainActivities::CalendarModel& calendars = import.activities.getCalendarModel();
        const domainActivities::Calendar* standard
            = calendars.findCalendar(import.reader.calendarIds.value(1));
        const domainActivities::Calendar* night
            = calendars.findCalendar(import.reader.calendarIds.value(2));
        QVERIFY(standard && night);
        QCOMPARE(
            calendars.getCalendarForTask(import.reader.model->getRootTask(), false, nullptr),
            standard);
        // The key is the outline number and not the UID: 1.1 is the task with UID 4 and 1.3.1 the
        // one with UID 7.
        const QList<QPair<QString, const domainActivities::Calendar*>> expected {
            {QStringLiteral("1"), night}, {QStringLiteral("1.1"), standard},
            {QStringLiteral("1.2"), night}, {QStringLiteral("1.3"), standard},
            {QStringLiteral("1.3.1"), standard}, {QStringLiteral("2"), standard},
            {QStringLiteral("3"), standard}};
        for (const auto& entry : expected) {
            // Searches the tree level by level: the front task is taken out and its children are
            // added at the end, until the number matches or no task is left.
            QList<Task*> pending = import.reader.model->getRootTask()->getChildTasks();
            Task* found = nullptr;
            while (!found && !pending.isEmpty()) {
                Task* next = pending.takeFirst();
                found = next->getWbs() == entry.first ? next : nullptr;
                pending += next->getChildTasks();
            }
            QVERIFY2(found, qPrintable(entry.first));
            QVERIFY2(calendars.getCalendarForTask(found, true, nullptr) == entry.second,
                qPrintable(entry.first));
        }
    }

    void secondImportGetsCalendarsOfItsOwn()
    {
        // Importing the same file twice must not repeat the calendar identifiers: look-ups by
        // identifier would find the first import's calendar.
        const QByteArray content = project("<CalendarUID>1</CalendarUID><Calendars><Calendar>"
                                           "<UID>1</UID><Name>Standard</Name></Calendar>"
                                           "</Calendars><Tasks>"
            + task("1", "1") + "</Tasks>");
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("plan.xml", content);
        ActivityProject activities(nullptr);
        DataMpx first(&activities);
        QCOMPARE(first.importFile(path, nullptr), 1);
        // Both readers work on the same activity project, and the name space given here equals the
        // one the first import derived from plan.xml. Both would therefore call their calendar
        // plan::1.
        DataMpx second(&activities);
        second.options.nameSpace = QStringLiteral("plan");
        QCOMPARE(second.importFile(path, nullptr), 1);
        domainActivities::CalendarModel& calendars = activities.getCalendarModel();
        const domainActivities::Calendar* own
            = calendars.getCalendarForTask(second.model->getRootTask(), false, nullptr);
        QVERIFY(own);
        QVERIFY(own != calendars.getCalendarForTask(first.model->getRootTask(), false, nullptr));
        // The identifier already in use gets "-2" added. The map of the second reader must hold
        // the changed identifier under the unchanged UID 1, or its tasks would be planned on the
        // first calendar.
        QCOMPARE(own->getID(), QString("plan::1-2"));
        QCOMPARE(second.calendarIds.value(1), QString("plan::1-2"));
        delete first.model;
        delete second.model;
    }

    // The closing project tag is replaced by the start of another task, so the file breaks off
    // after a calendar, two tasks and a link have been read.
    void failedImportAddsNothing()
    {
        // The calendars and links go into the activity project while the file is read; a
        // failed import takes them back.
        Import import(project("<Calendars><Calendar><UID>1</UID></Calendar></Calendars><Tasks>"
            + task("1", "1") + task("2", "2", link("1", 1, 0, 7)))
                          .replace("</Project>", "<Task><UID>"));
        QCOMPARE(import.result, -3);
        // The failed import leaves its link in place; the clearing up is done by discardImport(),
        // which the caller has to call.
        QCOMPARE(import.activities.getTaskRelation().linkCount(), 1);
        import.reader.discardImport();
        QVERIFY(!import.reader.model);
        QCOMPARE(import.activities.getTaskRelation().linkCount(), 0);
        // One calendar is left, the one the project had before the import, and it is not plan::1.
        QCOMPARE(import.activities.getCalendarModel().getCalendars().size(), 1);
        QVERIFY(!import.activities.getCalendarModel().findCalendar("plan::1"));
    }

    void properties_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("value");
        QTest::newRow("percent 0") << QByteArray("<PercentComplete>0</PercentComplete>")
                                   << "PercentComplete" << int(model::DataTypeInt) << "<none>";
        QTest::newRow("percent 35") << QByteArray("<PercentComplete>35</PercentComplete>")
                                    << "PercentComplete" << int(model::DataTypeInt) << "35";
        QTest::newRow("milestone 0") << QByteArray("<Milestone>0</Milestone>") << "Milestone"
                                     << int(model::DataTypeBoolean) << "false";
        QTest::newRow("critical 1") << QByteArray("<Critical>1</Critical>") << "Critical"
                                    << int(model::DataTypeBoolean) << "true";
        // 16 hours divided by the default 8 hours a day are 2 working days.
        QTest::newRow("work") << QByteArray("<Work>PT16H0M0S</Work>") << "Work"
                              << int(model::DataTypeDouble) << "2";
        QTest::newRow("zero duration kept") << QByteArray("<RegularWork>PT0H0M0S</RegularWork>")
                                            << "RegularWork" << int(model::DataTypeDouble) << "0";
        QTest::newRow("date-time")
            << QByteArray("<CreateDate>2016-03-01T08:00:00</CreateDate>") << "CreateDate"
            << int(model::DataTypeDateTime) << "2016-03-01T08:00:00.000";
        // Month 13 and day 45 give no valid date, and no property is made from it.
        QTest::newRow("bad date-time") << QByteArray("<CreateDate>2016-13-45T08:00:00</CreateDate>")
                                       << "CreateDate" << int(model::DataTypeDateTime) << "<none>";
        QTest::newRow("cost 0") << QByteArray("<Cost>0</Cost>") << "Cost"
                                << int(model::DataTypeDouble) << "<none>";
        QTest::newRow("fixed cost") << QByteArray("<FixedCost>1500.5</FixedCost>") << "FixedCost"
                                    << int(model::DataTypeDouble) << "1500.5";
        // An element without a type of its own is kept as text, so its 0 is not treated as an
        // empty number.
        QTest::newRow("unknown field") << QByteArray("<StartSlack>0</StartSlack>") << "StartSlack"
                                       << int(model::DataTypeString) << "0";
        QTest::newRow("skipped") << QByteArray("<HideBar>1</HideBar>") << "HideBar"
                                 << int(model::DataTypeString) << "<none>";
        QTest::newRow("skipped b-element")
            << QByteArray("<bogus>1</bogus>") << "bogus" << int(model::DataTypeString) << "<none>";
    }
    void properties()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(QString, value);
        Import import(project("<Tasks>" + task("1", "1", element) + "</Tasks>"));
        QString found = valueOf(import.reader.model, "plan::1", name, dataType);
        if (dataType == model::DataTypeDateTime && found != "<none>")
            found = import.reader.model->getRepository()
                        ->getProperty("plan::1", name, dataType)
                        ->getValue()
                        .toDateTime()
                        .toString(Qt::ISODateWithMs);
        QCOMPARE(found, value);
    }

    // A value refers to its definition by FieldID, and the field name decides name and type of the
    // property. German names are brought to the English ones: Zahl3 becomes Number3, a double,
    // Attribut2 becomes Flag2, a boolean, and Kosten1 becomes Cost1, a double. Field 99 has no
    // definition and must not disturb the values before it.
    void extendedAttributes()
    {
        const QByteArray definitions
            = "<ExtendedAttributes>"
              "<ExtendedAttribute><FieldID>1234</FieldID><FieldName>Text1</FieldName>"
              "<Alias>Gewerk</Alias></ExtendedAttribute>"
              "<ExtendedAttribute><FieldID>2</FieldID><FieldName>Zahl3</FieldName></"
              "ExtendedAttribute>"
              "<ExtendedAttribute><FieldID>3</FieldID><FieldName>Attribut2</FieldName>"
              "</ExtendedAttribute>"
              "<ExtendedAttribute><FieldID>4</FieldID><FieldName>Kosten1</FieldName>"
              "</ExtendedAttribute></ExtendedAttributes>";
        const auto value = [](const QByteArray& field, const QByteArray& text) {
            return "<ExtendedAttribute><FieldID>" + field + "</FieldID><Value>" + text
                + "</Value></ExtendedAttribute>";
        };
        Import import(project(definitions + "<Tasks>"
            + task("0", "0", "<GUID>G0</GUID>" + value("1234", "Projekt"))
            + task("1", "1",
                value("1234", "Rohbau") + value("2", "12.5") + value("3", "1") + value("4", "250")
                    + value("99", "lost"))
            + "</Tasks>"));
        domainActivities::TaskModel* model = import.reader.model;
        QCOMPARE(valueOf(model, "plan::1", "Text1", model::DataTypeString), QString("Rohbau"));
        // The project's summary task is the root task.
        QCOMPARE(valueOf(model, model->getRootTask()->getID(), "Text1", model::DataTypeString),
            QString("Projekt"));
        QCOMPARE(valueOf(model, "plan::1", "Number3", model::DataTypeDouble), QString("12.5"));
        QCOMPARE(valueOf(model, "plan::1", "Flag2", model::DataTypeBoolean), QString("true"));
        QCOMPARE(valueOf(model, "plan::1", "Cost1", model::DataTypeDouble), QString("250"));
        const model::PropertyType* type
            = model::PropertyType::lookupByName("Text1", model::DataTypeString);
        QVERIFY(type);
        // The alias is shown in front, with the field name in brackets, so the property is still
        // looked up as Text1.
        QCOMPARE(type->getDisplayName(), QString("Gewerk (Text1)"));
    }

    // Two tasks share the GUID G. The first keeps it as its identifier, and the second, with UID
    // 2, becomes G:2, so neither pushes the other out of the repository.
    void repeatedGuidKeepsEveryTask()
    {
        const QByteArray definitions = "<ExtendedAttributes><ExtendedAttribute><FieldID>1</FieldID>"
                                       "<FieldName>Text1</FieldName></ExtendedAttribute>"
                                       "</ExtendedAttributes>";
        const auto value = [](const QByteArray& text) {
            return "<GUID>G</GUID><ExtendedAttribute><FieldID>1</FieldID><Value>" + text
                + "</Value></ExtendedAttribute>";
        };
        Import import(project(definitions + "<Tasks>" + task("1", "1", value("first"))
            + task("2", "2", value("second") + link("1", 1, 0, 7)) + "</Tasks>"));
        QCOMPARE(import.result, 1);
        domainActivities::TaskModel* model = import.reader.model;
        QCOMPARE(scheduleImportTest::unregisteredTasks(model), QStringList());
        QCOMPARE(import.find("G")->getName(), QString("T1"));
        QCOMPARE(import.find("G:2")->getName(), QString("T2"));
        // Each task must keep its own values; were the properties filed under the bare GUID,
        // "second" would overwrite "first".
        QCOMPARE(valueOf(model, "G", "Text1", model::DataTypeString), QString("first"));
        QCOMPARE(valueOf(model, "G:2", "Text1", model::DataTypeString), QString("second"));
        QCOMPARE(valueOf(model, "G:2", "UniqueID", model::DataTypeInt), QString("2"));
        QSet<domainActivities::TaskLink*> links;
        import.activities.getTaskRelation().getPredecessorLinks(import.find("G:2"), links);
        // The link names its predecessor by UID 1, which stays unique where the GUID is not, so it
        // joins G:2 to G and not to itself.
        QCOMPARE(links.size(), 1);
        QCOMPARE((*links.begin())->getData().predecessor, import.find("G"));
    }
};

VELMAR_TEST(TestMpxImport)
#include "tst_mpximport.moc"
