/*
 * Builds small exchange documents from string pieces, imports each through the Tilos reader and
 * checks what comes out: the result code, the progress messages and the tasks, links, calendars
 * and resource values in the activity project. The builder functions nest: day types and weeks go
 * into calendars, calendars, tasks, links and allocations into a project, and projects into the
 * file. The Import struct writes the text to a temporary folder and runs the import in its
 * constructor, so a test starts with a finished import and only asks questions of it. Tasks are
 * looked up by identifier, which for the default file name is "plan::" followed by the UID.
 */
#include "scheduleimportfixture.h"

#include <datamodelTilos/datatilos.h>

#include <basic/serializable.h>
#include <model/propertytype.h>
#include <model/relationlag.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelTilos::DataTilos;
using domainActivities::ActivityProject;
using domainActivities::Task;
using scheduleImportTest::spansText;
using scheduleImportTest::taskOf;
using scheduleImportTest::treeText;
using scheduleImportTest::unregisteredTasks;
using scheduleImportTest::valueOf;

namespace {

// Both arguments go in as raw markup, so a caller can join several projects or pass broken text.
// The resource under BusinessCase stands outside Libraries and ahead of it, so each document built
// here also takes the reader past a resource block in another place.
QByteArray file(const QByteArray& libraries, const QByteArray& projects)
{
    return "<LPXFData><BusinessCase><Resources><Resource><UID>skipped</UID></Resource>"
           "</Resources></BusinessCase><Libraries>"
        + libraries + "</Libraries><Projects>" + projects + "</Projects></LPXFData>";
}

// The order of the sections matters to the expected results: links and allocations follow the
// tasks they name, and the reader leaves out those whose task it has not met yet. Arguments left
// empty still write their enclosing elements.
QByteArray project(const QByteArray& calendars, const QByteArray& tasks,
    const QByteArray& links = {}, const QByteArray& allocations = {})
{
    return "<Project><Calendars>" + calendars + "</Calendars><ScheduleData><Tasks>" + tasks
        + "</Tasks><Links>" + links + "</Links><Allocations>" + allocations
        + "</Allocations></ScheduleData></Project>";
}

// The UID also makes the name, so task("1") is found as "plan::1" and shows as T1 in the tree
// texts. The markup in more follows the name inside the same task element.
QByteArray task(const QByteArray& uid, const QByteArray& more = {})
{
    return "<Task><UID>" + uid + "</UID><Name>T" + uid + "</Name>" + more + "</Task>";
}

// Nothing is escaped, so the text has to be valid XML content already.
QByteArray element(const QByteArray& name, const QByteArray& text)
{
    return "<" + name + ">" + text + "</" + name + ">";
}

// Day type D has three shifts, but the middle one is of the non-working time type B, so an
// imported day D reads 07:00-12:00 12:30-16:00. Day type OFF has no shifts and reads "-". The
// Working flag is written once as true and once as 0, so both spellings are read. The types are
// referenced by UID from the calendars, so tests put this text in front of them.
const QByteArray timeTypes
    = "<TimeTypes>"
      "<TimeType><UID>W</UID><Name>Work</Name><Working>true</Working></TimeType>"
      "<TimeType><UID>B</UID><Name>Break</Name><Working>0</Working></TimeType>"
      "</TimeTypes>"
      "<DayTypes>"
      "<DayType><UID>D</UID><Name>Day</Name><Shifts>"
      "<Shift><TimeTypeUID>W</TimeTypeUID><TimeFrom>07:00:00</TimeFrom>"
      "<TimeTo>12:00:00</TimeTo></Shift>"
      "<Shift><TimeTypeUID>B</TimeTypeUID><TimeFrom>12:00:00</TimeFrom>"
      "<TimeTo>12:30:00</TimeTo></Shift>"
      "<Shift><TimeTypeUID>W</TimeTypeUID><TimeFrom>12:30:00</TimeFrom>"
      "<TimeTo>16:00:00</TimeTo></Shift></Shifts></DayType>"
      "<DayType><UID>OFF</UID><Name>Off</Name></DayType>"
      "</DayTypes>";

// Names that start with S get the day type OFF. That picks out the weekend in German and in
// English alike (Samstag, Sonntag, Saturday, Sunday), as no other weekday in either language
// starts with S. DaysInLoop stays 7 whatever the number of names, so a list of six makes a period
// whose days do not fill its loop.
QByteArray week(const QStringList& names, const QByteArray& dayType = "D")
{
    QByteArray days;
    for (const QString& name : names)
        days += "<Day><DayTypeUID>" + (name.startsWith('S') ? QByteArray("OFF") : dayType)
            + "</DayTypeUID><DayName>" + name.toUtf8() + "</DayName></Day>";
    return "<Periods><Period><UID>P</UID><DaysInLoop>7</DaysInLoop><Days>" + days
        + "</Days></Period></Periods>";
}

// Monday comes first, in step with the calendar's week day index: getWeekDay(0) is Montag and
// getWeekDay(6) is Sonntag.
const QStringList german {
    "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};

// One finished import with everything it needs to live. The struct owns the model that the reader
// leaves behind: the destructor's body deletes it before the members go, so the activity project
// still exists at that moment.
struct Import
{
    // The name serves both as the file's name and as the model name. The import runs in the body,
    // after all members are constructed, because it reports to progress, which is declared after
    // the reader.
    explicit Import(const QByteArray& content, const QString& name = QStringLiteral("plan.xml"))
        : reader(&activities)
    {
        path = folder.writeFile(name, content);
        reader.options.modelName = name;
        result = reader.importFile(path, &progress);
    }
    ~Import() { delete reader.model; }

    Task* find(const QString& id) const { return taskOf(reader.model, id); }
    QString value(const QString& id, const QString& name, int dataType) const
    {
        return valueOf(reader.model, id, name, dataType);
    }

    // The order of the members matters: the reader keeps the address it is given of activities, so
    // activities has to be declared before it and is destroyed after it.
    testSupport::TempFolder folder;
    ActivityProject activities {nullptr};
    DataTilos reader;
    testSupport::RecordingProgress progress;
    QString path;
    int result = 0;
};

} // namespace

class TestTilosImport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and again before each data row, so what one
    // import leaves in the singletons does not reach the next row.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The codes tell how far the reader came: -4 for a file without the expected root element, -2
    // for one without projects, -3 for a failure while reading the content, 1 for success. The
    // line is the last message expected, with %1 standing for the path, which is known only after
    // the import; an empty line means that only the code is compared.
    void results_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QByteArray() << -4
                               << "ERROR: File [%1] is not a Tilos exchange file!";
        QTest::newRow("other root")
            << QByteArray("<Project/>") << -4 << "ERROR: File [%1] is not a Tilos exchange file!";
        QTest::newRow("no projects") << QByteArray("<LPXFData><Projects/></LPXFData>") << -2
                                     << "ERROR: No projects found in file [%1]";
        // The text stops inside the UID of the second task. Root and project have been recognised
        // by then, so the answer is -3 and not -4.
        QTest::newRow("broken in the project") << QByteArray(
            "<LPXFData><Projects><Project><ScheduleData><Tasks>" + task("1") + "<Task><UID>2")
                                               << -3 << "";
        QTest::newRow("child inside a strict text")
            << file({}, project({}, task("1", "<Text1>a<b/></Text1>"))) << -3 << "";
        // With 100000 nested elements inside one name, the import has to end with the depth
        // message of the XML layer instead of following the nesting down.
        QTest::newRow("name nested too deep")
            << file({},
                   project({},
                       "<Task><UID>1</UID><Name>"
                           + testSupport::nested("<b>", "T", "</b>", 100000) + "</Name></Task>"))
            << -3 << basic::xmlDepthError();
        QTest::newRow("one") << file({}, project({}, task("1"))) << 1
                             << "Project [plan.xml] imported.";
    }
    void results()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(QString, line);
        Import import(content);
        QCOMPARE(import.result, result);
        // arg is applied only to a line that has a placeholder; on a text without one QString::arg
        // prints a warning.
        if (!line.isEmpty())
            QCOMPARE(import.progress.messages.last(),
                line.contains("%1") ? line.arg(import.path) : line);
    }

    void namespaceAndIdentifiers()
    {
        // Four tasks, each identified in another way. A TaskID wins over the UID and gets the
        // file's namespace (Bau_Plan_2::17). A UID in GUID form stands alone without the
        // namespace; cutting the 36 characters to 35 and adding 0 makes a second GUID of the same
        // length. A GUID element wins over a short UID (G-5, not 5). The last task has only a
        // TaskID and a duration, which is not enough to create it.
        const QByteArray guid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
        Import import(file({},
                          project({},
                              "<Task><TaskID>17</TaskID><UID>" + guid
                                  + "</UID><Name>a</Name></Task>"
                                    "<Task><UID>"
                                  + guid.left(35)
                                  + "0</UID><Name>b</Name></Task>"
                                    "<Task><UID>5</UID><GUID>G-5</GUID></Task>"
                                    "<Task><TaskID>18</TaskID><Duration>1</Duration></Task>")),
            QStringLiteral("Bau  Plan 2.xml"));
        QCOMPARE(import.result, 1);
        // The extension is dropped and the two spaces in a row become a single underscore.
        QCOMPARE(import.reader.options.nameSpace, QString("Bau_Plan_2::"));
        QVERIFY(import.find("Bau_Plan_2::17"));
        QVERIFY(import.find(guid.left(35) + "0"));
        QVERIFY(import.find("G-5"));
        QCOMPARE(import.value("G-5", "Guid", model::DataTypeID), QString("G-5"));
        // Neither name, UID nor dates: no task.
        QVERIFY(!import.find("Bau_Plan_2::18"));
        QCOMPARE(import.reader.model->getRootTask()->getChildTasks().size(), 3);
    }

    void tasks()
    {
        Import import(file({},
            project({},
                task("1",
                    "<DateStart>2024-01-08T07:00:00</DateStart><DateEnd>2024-01-09T16:00:00"
                    "</DateEnd><Duration>5.9</Duration><Order>4</Order>"
                    "<DistanceStart>12.345</DistanceStart><DistanceEnd>12345</DistanceEnd>"
                    "<PercentComplete>40</PercentComplete><ConstraintType>ASAP</ConstraintType>"
                    "<ConstraintStartDate>2024-01-08T07:00:00</ConstraintStartDate>"
                    "<Number3>0</Number3><Number4>2.5</Number4><Text1>abc</Text1>"
                    "<Work>PT8H0M0S</Work><Created>2019-02-30T08:00:00</Created>"
                    "<Milestone>0</Milestone><Count>7</Count>")
                    + task("2", "<ParentUID>1</ParentUID>") + task("3", "<ParentUID>4</ParentUID>")
                    + task("4") + task("5", "<Duration>12,5</Duration>"))));
        QCOMPARE(import.result, 1);
        Task* first = import.find("plan::1");
        QVERIFY(first);
        QCOMPARE(first->getStart(), QDateTime(QDate(2024, 1, 8), QTime(7, 0)));
        QCOMPARE(first->getFinish(), QDateTime(QDate(2024, 1, 9), QTime(16, 0)));
        // The fraction is cut off, not rounded: 5.9 gives 5.
        QCOMPARE(first->getDuration(), 5);
        QCOMPARE(first->getNumber(), 4);
        QCOMPARE(first->getMode(), int(Task::ModeManual));
        // A parent has to come before its child in the file. Task 2 names task 1, which is already
        // there, and goes below it; task 3 names task 4, which follows later, and stays at the top
        // level.
        QCOMPARE(treeText(import.reader.model->getRootTask()), QString("T1(T2),T3,T4,T5"));
        // 12.345 and 12345 in the file both arrive as 12345.
        QCOMPARE(import.value("plan::1", "DistanceStart", model::DataTypeDouble), QString("12345"));
        QCOMPARE(import.value("plan::1", "DistanceEnd", model::DataTypeDouble), QString("12345"));
        QCOMPARE(import.value("plan::1", "PercentComplete", model::DataTypeDouble), QString("40"));
        QCOMPARE(import.value("plan::1", "UID", model::DataTypeString), QString("1"));
        QCOMPARE(import.value("plan::1", "ConstraintType", model::DataTypeString), QString("ASAP"));
        QVERIFY(
            import.value("plan::1", "ConstraintStartDate", model::DataTypeDateTime) != "<none>");
        // A zero in a number field leaves no value at all, while 2.5 in the next field is kept.
        QCOMPARE(import.value("plan::1", "Number3", model::DataTypeDouble), QString("<none>"));
        QCOMPARE(import.value("plan::1", "Number4", model::DataTypeDouble), QString("2.5"));
        QCOMPARE(import.value("plan::1", "Text1", model::DataTypeString), QString("abc"));
        // A work time of eight hours is stored as 1.
        QCOMPARE(import.value("plan::1", "Work", model::DataTypeDouble), QString("1"));
        // 30 February is not a date, so the property is left out instead of being moved to a
        // neighbouring day.
        QCOMPARE(import.value("plan::1", "Created", model::DataTypeDateTime), QString("<none>"));
        QCOMPARE(import.value("plan::1", "Milestone", model::DataTypeBoolean), QString("false"));
        QCOMPARE(import.value("plan::1", "Count", model::DataTypeDouble), QString("7"));
        // Tasks 2 to 4 have no duration, which is reported with empty brackets. The decimal comma
        // in 12,5 is refused here, though allocation quantities accept one. Neither case stops the
        // import.
        QVERIFY(import.progress.messages.contains("Error, failed to get duration from []."));
        QVERIFY(import.progress.messages.contains("Error, failed to get duration from [12,5]."));
        QVERIFY(import.progress.statuses.contains("Task 'T1' [plan::1] created."));
    }

    // The type is matched without regard to case: FF gives 1, FS 2, SF 3 and SS 4. An unknown type
    // still makes a link, of type 0, and keeps its lag. Lags are whole numbers with an optional
    // sign: 2.5 is not cut to 2 but gives 0, as an empty lag does.
    void links_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("lag");
        QTest::addColumn<int>("linkType");
        QTest::addColumn<double>("value");
        QTest::newRow("FS") << QByteArray("Fs") << QByteArray("3") << 2 << 3.0;
        QTest::newRow("SS") << QByteArray("ss") << QByteArray("-30") << 4 << -30.0;
        QTest::newRow("FF") << QByteArray("FF") << QByteArray("2.5") << 1 << 0.0;
        QTest::newRow("SF") << QByteArray("SF") << QByteArray("") << 3 << 0.0;
        QTest::newRow("unknown") << QByteArray("XY") << QByteArray("1") << 0 << 1.0;
    }
    void links()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, lag);
        QFETCH(int, linkType);
        QFETCH(double, value);
        Import import(file({},
            project({}, task("1") + task("2"),
                "<Link><TaskFromUID>1</TaskFromUID><TaskToUID>2</TaskToUID><LinkType>" + type
                    + "</LinkType><Lag>" + lag + "</Lag><LagType>Work</LagType></Link>")));
        const domainActivities::TaskLink* found
            = import.activities.getTaskRelation().findSuccessorLink(
                import.find("plan::1"), import.find("plan::2"));
        QVERIFY(found);
        QCOMPARE(found->getData().lag().type, linkType);
        QCOMPARE(found->getData().lag().value, value);
        QCOMPARE(found->getData().lag().unit, int(model::LagInfo::UnitMinutes));
        // The kind of lag does not go into the link; it is stored as a text property of the
        // predecessor task.
        QCOMPARE(import.value("plan::1", "LagType", model::DataTypeString), QString("Work"));
    }

    // A link that names a task the file does not hold before it is left out, and the import
    // names it; one without a type is no link at all.
    void linksWithoutTypeOrTask()
    {
        // Of the four links only 2 -> 1 remains. Task 9 is nowhere in the file; task 3 is, but in
        // the second project, which is read after the links of the first. The link without a type
        // is neither counted nor named in the warning.
        Import import(file({},
            project({}, task("1") + task("2"),
                "<Link><TaskFromUID>1</TaskFromUID><TaskToUID>2</TaskToUID></Link>"
                "<Link><TaskFromUID>1</TaskFromUID><TaskToUID>9</TaskToUID><LinkType>FS</LinkType>"
                "</Link>"
                "<Link><TaskFromUID>3</TaskFromUID><TaskToUID>2</TaskToUID><LinkType>SS</LinkType>"
                "</Link>"
                "<Link><TaskFromUID>2</TaskFromUID><TaskToUID>1</TaskToUID><LinkType>FS</LinkType>"
                "</Link>")
                + project({}, task("3"))));
        QCOMPARE(import.result, 1);
        QCOMPARE(import.activities.getTaskRelation().linkCount(), 1);
        QCOMPARE(import.progress.errors,
            QStringList {"WARNING: 2 link(s) were left out: they name a task that the file does "
                         "not hold before them (1 -> 9, 3 -> 2)."});
    }

    void calendars()
    {
        // The English calendar has no UID, so task 3 refers to it by its name. The Bad calendar
        // lists six days in a loop of seven. The site calendar has three exceptions: one valid,
        // one with a day type that does not exist, and one whose end lies before its start.
        const QByteArray calendars = timeTypes
            + "<Calendar><UID>C1</UID><Name>Site</Name><IsGlobal>1</IsGlobal>" + week(german)
            + "<Exceptions><Exception><DayTypeUID>OFF</DayTypeUID><Name>Christmas</Name>"
              "<DateStart>2019-12-24</DateStart><DateEnd>2019-12-26</DateEnd></Exception>"
              "<Exception><DayTypeUID>none</DayTypeUID><Name>Lost</Name>"
              "<DateStart>2019-12-30</DateStart><DateEnd>2019-12-31</DateEnd></Exception>"
              "<Exception><DayTypeUID>D</DayTypeUID><DateStart>2019-12-31</DateStart>"
              "<DateEnd>2019-12-30</DateEnd></Exception></Exceptions></Calendar>"
              "<Calendar><Name>English</Name>"
            + week({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
            + "</Calendar>"
              "<Calendar><UID>Bad</UID><Name>Bad</Name>"
            + week({"Montag", "Feiertag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"})
            + "</Calendar><Unknown/>";
        Import import(file({},
            project(calendars,
                task("1", "<CalendarUID>C1</CalendarUID>")
                    + task("2", "<CalendarUID>C1</CalendarUID>")
                    + task("3", "<CalendarUID>English</CalendarUID>")
                    + task("4", "<CalendarUID>Bad</CalendarUID>")
                    + task("5", "<CalendarUID>nowhere</CalendarUID>"))));
        QCOMPARE(import.result, 1);
        domainActivities::CalendarModel& model = import.activities.getCalendarModel();
        // The default calendar and the three that tasks name.
        QCOMPARE(model.getCalendars().size(), 4);
        domainActivities::Calendar* site
            = model.getCalendarForTask(import.find("plan::1"), false, nullptr);
        QVERIFY(site);
        // Compares the pointers: tasks that name the same calendar share one object, so an import
        // does not make a copy for each task.
        QCOMPARE(model.getCalendarForTask(import.find("plan::2"), false, nullptr), site);
        QCOMPARE(site->getName(), QString("Site"));
        QCOMPARE(site->getComment(), QString("Imported from Tilos [%1]").arg(import.path));
        QCOMPARE(spansText(site->getWeekDay(0)), QString("07:00-12:00 12:30-16:00"));
        QCOMPARE(site->getWeekDay(0)->getComment(), QString("Day"));
        QCOMPARE(spansText(site->getWeekDay(6)), QString("-"));
        // Three days of Christmas (24 to 26 December) and two of Lost (30 and 31 December) make
        // five. The reversed range from 31 to 30 December adds none.
        QCOMPARE(site->getUserDefinedDays().size(), 5);
        // The 25th is a Wednesday and lies inside the range, so a day off here shows that the
        // exception overrides a working week day and covers more than its first and last date.
        QCOMPARE(spansText(site->getDay(QDate(2019, 12, 25))), QString("-"));
        QCOMPARE(site->getDay(QDate(2019, 12, 25))->getComment(), QString("Christmas"));
        // Matches the two days of the Lost exception, whose day type UID is not in the file.
        QCOMPARE(import.progress.errors.count("Error, day type referenced uid not found!"), 2);
        const domainActivities::Calendar* english
            = model.getCalendarForTask(import.find("plan::3"), false, nullptr);
        QVERIFY(english);
        QCOMPARE(spansText(english->getWeekDay(3)), QString("07:00-12:00 12:30-16:00"));
        const domainActivities::Calendar* bad
            = model.getCalendarForTask(import.find("plan::4"), false, nullptr);
        QVERIFY(bad);
        // Montag is in the list, yet Monday keeps the standard hours and not 07:00-16:00: a period
        // of the wrong length is dropped as a whole.
        QCOMPARE(spansText(bad->getWeekDay(0)), QString("08:00-12:00 13:00-17:00"));
        QVERIFY(import.progress.errors.contains(
            "Warning, period with less or more than 7 days found!"));
        // A calendar UID that the file does not define leaves the task without an assignment.
        QVERIFY(!model.getAssignment().contains(import.find("plan::5")));
    }

    // In contrast to a period of the wrong length, one unknown name among seven costs only its own
    // day. Feiertag stands in Tuesday's place, so index 1 keeps the standard hours, while Mittwoch
    // still sets index 2.
    void dayNames()
    {
        Import import(file({},
            project(timeTypes + "<Calendar><UID>C</UID>"
                    + week({"Montag", "Feiertag", "Mittwoch", "Donnerstag", "Freitag", "Samstag",
                        "Sonntag"})
                    + "</Calendar>",
                task("1", "<CalendarUID>C</CalendarUID>"))));
        QVERIFY(import.progress.errors.contains("Error, cannot determine day of week!"));
        const domainActivities::Calendar* calendar
            = import.activities.getCalendarModel().getCalendarForTask(
                import.find("plan::1"), false, nullptr);
        QCOMPARE(spansText(calendar->getWeekDay(1)), QString("08:00-12:00 13:00-17:00"));
        QCOMPARE(spansText(calendar->getWeekDay(2)), QString("07:00-12:00 12:30-16:00"));
    }

    void resourcesAndAllocations()
    {
        // LKW has no UID and draws the warning about an empty one, yet its short name serves as
        // the reference instead. R3 occurs twice, and the later entry wins.
        const QByteArray libraries
            = "<Units><Resources><Resource><UID>no</UID></Resource></Resources></Units>"
              "<Group><Resources>"
              "<Resource><UID>R1</UID><Name>Bagger</Name><ShortName>BAG</ShortName>"
              "<ResourceType>Machine</ResourceType><UnitUID>h</UnitUID></Resource>"
              "<Resource><UID>R2</UID><Name>Crew</Name></Resource>"
              "<Resource><ShortName>LKW</ShortName><Name>Truck</Name></Resource>"
              "<Resource><UID>R3</UID><Name>first</Name></Resource>"
              "<Resource><UID>R3</UID><Name>second</Name></Resource>"
              "</Resources></Group>";
        const auto allocation
            = [](const QByteArray& task, const QByteArray& resource, const QByteArray& quantity) {
                  // A null quantity leaves the element out altogether, which an empty one would
                  // not do; allocation 2 / R2 uses this to test a missing quantity.
                  return "<Allocation><TaskUID>" + task + "</TaskUID><ResourceUID>" + resource
                      + "</ResourceUID>"
                      + (quantity.isNull() ? QByteArray() : element("Quantity", quantity))
                      + "</Allocation>";
              };
        Import import(file(libraries,
            project({}, task("1") + task("2") + task("3") + task("4") + task("5"), {},
                allocation("1", "R1", "1.5") + allocation("2", "R1", "1,5")
                    + allocation("2", "R2", QByteArray()) + allocation("3", "LKW", "2")
                    + allocation("4", "R3", "x") + allocation("5", "R9", "1")
                    + allocation("9", "R1", "1"))));
        QCOMPARE(import.result, 1);
        QCOMPARE(import.progress.errors,
            QStringList({"Warning: empty resource uid",
                "WARNING: 2 allocation(s) were left out: they name a task or a resource that the "
                "file does not hold before them (task 5 / resource R9, task 9 / resource R1)."}));
        // The short name goes before the full name, so BAG is shown and not Bagger; a resource
        // without a short name shows its name, as Crew does.
        QCOMPARE(import.value("plan::1", "ResourceName", model::DataTypeString), QString("BAG"));
        QCOMPARE(
            import.value("plan::1", "ResourceType", model::DataTypeString), QString("Machine"));
        QCOMPARE(import.value("plan::1", "ResourceUnit", model::DataTypeString), QString("h"));
        QCOMPARE(import.value("plan::1", "ResourceUID", model::DataTypeIDREF), QString("R1"));
        QCOMPARE(
            import.value("plan::1", "ResourceQuantity", model::DataTypeDouble), QString("1.5"));
        // The second allocation of task 2 replaces the first whole: no type of the excavator
        // stays with the crew, and the decimal comma of the first was read as one.
        QCOMPARE(import.value("plan::2", "ResourceName", model::DataTypeString), QString("Crew"));
        QCOMPARE(import.value("plan::2", "ResourceType", model::DataTypeString), QString("<none>"));
        QCOMPARE(import.value("plan::2", "ResourceUID", model::DataTypeIDREF), QString("R2"));
        QCOMPARE(import.value("plan::2", "ResourceQuantity", model::DataTypeDouble), QString("0"));
        QCOMPARE(import.value("plan::3", "ResourceName", model::DataTypeString), QString("LKW"));
        QCOMPARE(import.value("plan::4", "ResourceName", model::DataTypeString), QString("second"));
        // A quantity that is no number gives 0 like a missing one, and the resource is assigned
        // all the same.
        QCOMPARE(import.value("plan::4", "ResourceQuantity", model::DataTypeDouble), QString("0"));
        QCOMPARE(import.value("plan::5", "ResourceUID", model::DataTypeIDREF), QString("<none>"));
    }

    // In the larger test the allocation with 1,5 is replaced by a later one, so its value cannot
    // be seen there. Here it is the only one and has to arrive as 1.5.
    void decimalCommaQuantity()
    {
        Import import(file("<Resources><Resource><UID>R</UID><Name>n</Name></Resource></Resources>",
            project({}, task("1"), {},
                "<Allocation><TaskUID>1</TaskUID><ResourceUID>R</ResourceUID>"
                "<Quantity>1,5</Quantity></Allocation>")));
        QCOMPARE(
            import.value("plan::1", "ResourceQuantity", model::DataTypeDouble), QString("1.5"));
    }

    void twoProjects()
    {
        Import import(file({},
            project({}, task("1") + task("2"))
                + project({}, task("3") + task("1"),
                    "<Link><TaskFromUID>1</TaskFromUID><TaskToUID>3</TaskToUID><LinkType>FS</"
                    "LinkType>"
                    "<Lag>0</Lag></Link>")));
        QCOMPARE(import.result, 1);
        QCOMPARE(import.progress.messages.last(), QString("2 Projects imported."));
        // The first project's tasks go directly below the root, while the second project gets a
        // task of its own to hold them.
        QCOMPARE(treeText(import.reader.model->getRootTask()), QString("T1,T2,newTask(T3,T1)"));
        const domainActivities::TaskRelation& relation = import.activities.getTaskRelation();
        QCOMPARE(relation.linkCount(), 1);
        QSet<domainActivities::TaskLink*> links;
        relation.getPredecessorLinks(import.find("plan::3"), links);
        QCOMPARE(links.size(), 1);
        // UID 1 exists in both projects. The link belongs to the second, so its predecessor has to
        // be the T1 below newTask and not the one at the top level.
        QCOMPARE((*links.begin())->getData().predecessor->getParentTask()->getName(),
            QString("newTask"));
    }

    void repeatedUidKeepsEveryTask()
    {
        const QByteArray calendar = "<Calendar><UID>C</UID>" + week(german) + "</Calendar>";
        Import import(file({},
            project(timeTypes + calendar, task("1", "<CalendarUID>C</CalendarUID><Extra>a</Extra>"))
                + project({}, task("1", "<Extra>b</Extra>") + task("3"),
                    "<Link><TaskFromUID>1</TaskFromUID><TaskToUID>3</TaskToUID><LinkType>FS</"
                    "LinkType><Lag>0</Lag></Link>")));
        QCOMPARE(import.result, 1);
        QCOMPARE(unregisteredTasks(import.reader.model), QStringList());
        Task* first = import.find("plan::1");
        // The second task with an identifier already in use gets ":2" appended, so both stay
        // reachable. Its UID property keeps the 1 from the file.
        Task* second = import.find("plan::1:2");
        QVERIFY(first && second && first != second);
        QCOMPARE(import.value("plan::1", "Extra", model::DataTypeString), QString("a"));
        QCOMPARE(import.value("plan::1:2", "Extra", model::DataTypeString), QString("b"));
        QCOMPARE(import.value("plan::1:2", "UID", model::DataTypeString), QString("1"));
        QVERIFY(import.activities.getCalendarModel().getCalendarForTask(first, false, nullptr));
        QSet<domainActivities::TaskLink*> links;
        import.activities.getTaskRelation().getPredecessorLinks(import.find("plan::3"), links);
        QCOMPARE(links.size(), 1);
        // Within its project the link resolves the UID 1 to the task read last, although "plan::1"
        // is the identifier of the first.
        QCOMPARE((*links.begin())->getData().predecessor, second);
    }

    void failedImportAddsNothing()
    {
        // Replacing the closing root tag with the beginning of another project breaks the file
        // only after the first project is complete. Its calendar, assignment and link have been
        // made by the time the reader fails.
        Import import(file({},
            project(timeTypes + "<Calendar><UID>C</UID>" + week(german) + "</Calendar>",
                task("1", "<CalendarUID>C</CalendarUID>") + task("2"),
                "<Link><TaskFromUID>1</TaskFromUID><TaskToUID>2</TaskToUID><LinkType>FS</LinkType>"
                "</Link>"))
                          .replace("</LPXFData>", "<Projects><Project><ScheduleData><Tasks><"));
        QCOMPARE(import.result, -3);
        // The default calendar and C: a failed import alone takes nothing back. This has to be
        // checked before discardImport, as it proves that there was something to remove;
        // afterwards only the default calendar is left.
        QCOMPARE(import.activities.getCalendarModel().getCalendars().size(), 2);
        import.reader.discardImport();
        QCOMPARE(import.activities.getTaskRelation().linkCount(), 0);
        QCOMPARE(import.activities.getCalendarModel().getCalendars().size(), 1);
        QVERIFY(import.activities.getCalendarModel().getAssignment().isEmpty());
    }
};

VELMAR_TEST(TestTilosImport)
#include "tst_tilosimport.moc"
