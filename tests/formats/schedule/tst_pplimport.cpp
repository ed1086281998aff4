/*
 * Builds small pro-Plan archives in memory, imports them through DataPPL and checks the resulting
 * task tree, properties, calendars and links. The XML helpers put a document together from
 * fragments, writeZip() packs it, and most tests hand it to Import, whose constructor runs the
 * whole import so that the test body just reads results. Items are tied together by two keys:
 * links name the Serial, while tasks are looked up by the GUID. Tests that need a second reader, a
 * refused archive or a look at the folder drive DataPPL directly and delete any model they got.
 */
#include "scheduleimportfixture.h"

#include <datamodelPPL/datappl.h>

#include <basic/serializable.h>
#include <model/propertytype.h>
#include <model/relationlag.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QDir>
#include <QtTest>

using datamodelPPL::DataPPL;
using domainActivities::ActivityProject;
using domainActivities::Task;
using scheduleImportTest::spansText;
using scheduleImportTest::taskOf;
using scheduleImportTest::treeText;
using scheduleImportTest::valueOf;

namespace {

using ZipEntries = QVector<QPair<QString, QByteArray>>;

// An archive with the entry names exactly as given.
void writeZip(const QString& path, const ZipEntries& entries)
{
    // The checks in this helper return from the helper, not from the calling test: a failed open
    // is recorded as a failure, but the caller still goes on to its import.
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& entry : entries) {
        // A zip archive is written one entry at a time, so each entry is closed before the next
        // one is opened. A folder entry such as "dir/" passes the size check with 0 bytes written.
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)));
        QCOMPARE(file.write(entry.second), qint64(entry.second.size()));
        file.close();
    }
    // Closing writes the archive's central directory; before that no reader could list the
    // entries.
    zip.close();
}

// Wraps the fragments in the fixed frame of a PPLFile. They are inserted as they are, without
// escaping, so a caller can place a whole calendar or profile element inside ProjectInfo. The
// Title in FileInfo is a decoy: projectInformation() expects the Title from ProjectInfo.
// ProjectInfo comes before Items and Items before Links, so calendar, fields and currency are read
// ahead of the tasks, and the tasks ahead of the links.
QByteArray document(
    const QByteArray& projectInfo, const QByteArray& items, const QByteArray& links = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PPLFile><FileInfo><Title>skipped</Title>"
           "</FileInfo><ProjectInfo>"
        + projectInfo + "</ProjectInfo><Layers><Layer><Name>L</Name></Layer></Layers><Items>"
        + items + "</Items><Notes><Note>n</Note></Notes><Links>" + links + "</Links></PPLFile>";
}

// The serial also yields the GUID and the text: item("4", "1.2.1") has GUID "g4" and text "I4", so
// tests find it as "g4". The numbering alone places it in the tree. Further elements in more
// follow the PlainText.
QByteArray item(const QByteArray& serial, const QByteArray& numbering, const QByteArray& more = {})
{
    return "<Item><GUID>g" + serial + "</GUID><Serial>" + serial + "</Serial><Numbering>"
        + numbering + "</Numbering><PlainText>I" + serial + "</PlainText>" + more + "</Item>";
}

// Both ends are serials, not GUIDs: "1" here means the task that find("g1") returns.
QByteArray link(const QByteArray& from, const QByteArray& to, const QByteArray& more)
{
    return "<Link><StartBarSerial>" + from + "</StartBarSerial><EndBarSerial>" + to
        + "</EndBarSerial>" + more + "</Link>";
}

// Mixes good and bad working times. DayOfWeek 2 is expected at weekday index 0 and DayOfWeek 1 at
// index 6. Day 3 has an empty piece between two semicolons, day 4 a time without an end, day 5
// three times in one span, and 9 is no day of the week. Days 6 and 7 are left out, so they show
// what a calendar holds without an entry.
const QByteArray calendarFile
    = "<CALFile><Name>Bau</Name><Weekend>1</Weekend><Workingtime>"
      "<Day><DayOfWeek>2</DayOfWeek><Time>7:00-12:00;12:30-16:00</Time></Day>"
      "<Day><DayOfWeek>3</DayOfWeek><Time>8:00-12:00;;13:00-17:00</Time></Day>"
      "<Day><DayOfWeek>4</DayOfWeek><Time>8:00</Time></Day>"
      "<Day><DayOfWeek>5</DayOfWeek><Time>8:00-12:00-13:00</Time></Day>"
      "<Day><DayOfWeek>1</DayOfWeek><Time>9:00-10:00</Time></Day>"
      "<Day><DayOfWeek>9</DayOfWeek><Time>9:00-10:00</Time></Day>"
      "</Workingtime><CalendarDates><CalendarDay><Date>2024-12-24</Date><State>3</State>"
      "<Description>Heiligabend</Description></CalendarDay></CalendarDates>"
      "<ExceptionDates><ExceptionDay><Date>2024-12-28</Date><State>0</State>"
      "<Description>Sonder</Description><WorkTime>6:00-14:00</WorkTime></ExceptionDay>"
      "</ExceptionDates></CALFile>";

// Declares the columns that the TableItem elements of an item refer to by IntName. The tests look
// for DataType 2 as a double and 8 as a URI. C1 supplies the task name instead of a property, and
// the blanks around " Dauer " are intentional.
const QByteArray profileFile
    = "<PPFFile><Name>skipped</Name><Fields><ProfileField><IntName>C1</IntName><Name>Vorgang</Name>"
      "<DataType>0</DataType></ProfileField>"
      "<ProfileField><IntName>C2</IntName><Name>Bauteil</Name><DataType>2</DataType>"
      "<Length>5</Length></ProfileField>"
      "<ProfileField><IntName>C3</IntName><Name> Dauer </Name><DataType>0</DataType>"
      "</ProfileField>"
      "<ProfileField><IntName>C4</IntName><Name>Link</Name><DataType>8</DataType></ProfileField>"
      "<ProfileField><IntName>C5</IntName><Name>Anzahl</Name><DataType>1</DataType>"
      "</ProfileField></Fields></PPFFile>";

// Runs one import on construction and keeps everything it touched alive for the checks. A failed
// import is not reported here; tests look at result, and reader.model may be null afterwards.
struct Import
{
    explicit Import(
        const QByteArray& content, const QString& name = QStringLiteral("site.2024.ppl"))
        : reader(&activities)
    {
        // The body runs after all members are constructed, so folder and progress can be used here
        // although progress is declared after the reader. The model name has to be set before
        // importFile() starts.
        path = folder.filePath(name);
        writeZip(path, {{QStringLiteral("schedule.ppl"), content}});
        reader.options.modelName = name;
        result = reader.importFile(path, &progress);
    }
    // Runs before the members are destroyed, so the model goes while the reader and the project
    // still exist. After a refused import the pointer is null and the delete does nothing.
    ~Import() { delete reader.model; }

    Task* find(const QString& id) const { return taskOf(reader.model, id); }
    QString value(const QString& id, const QString& name, int dataType) const
    {
        return valueOf(reader.model, id, name, dataType);
    }

    testSupport::TempFolder folder;
    // Has to stay declared before reader, which receives its address on construction. Members are
    // destroyed in reverse order, so the reader also goes before the project it points to.
    ActivityProject activities {nullptr};
    DataPPL reader;
    testSupport::RecordingProgress progress;
    QString path;
    // Starts at 0, which is none of the codes the tests expect from importFile().
    int result = 0;
};

} // namespace

// The expected codes of importFile() are 1 for a finished import, -2 for a file that is no usable
// archive and -3 for XML that could not be read to its end.
class TestPplImport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this by its name before each test function and each data row, so singleton
    // state from one import does not reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void invalidFiles_data()
    {
        // A row without entries writes the plain bytes as the file itself; otherwise the entries
        // are zipped and plain stays unused.
        QTest::addColumn<ZipEntries>("entries");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("plain xml") << ZipEntries() << QByteArray("<PPLFile/>");
        QTest::newRow("other suffix")
            << ZipEntries {{"schedule.xml", "<PPLFile/>"}} << QByteArray();
        // The second entry would be a proper document, yet the archive is expected to be refused
        // because a folder comes first.
        QTest::newRow("folder first")
            << ZipEntries {{"dir/", QByteArray()}, {"dir/a.ppl", "<PPLFile/>"}} << QByteArray();
        QTest::newRow("no PPLFile") << ZipEntries {{"a.ppl", "<Other/>"}} << QByteArray();
        QTest::newRow("entry leaving the folder")
            << ZipEntries {{"../escaped.ppl", "<PPLFile/>"}} << QByteArray();
    }
    void invalidFiles()
    {
        // The alias ZipEntries also keeps the comma of the QPair type out of this macro, where it
        // would split the argument.
        QFETCH(ZipEntries, entries);
        QFETCH(QByteArray, plain);
        testSupport::TempFolder folder;
        // The archive lies one level down so that "../escaped.ppl" would land in the test's own
        // temporary folder, where it can be looked for.
        const QString inner = folder.filePath("inner");
        QVERIFY(QDir().mkpath(inner));
        const QString path = inner + "/plan.ppl";
        if (entries.isEmpty())
            folder.writeFile("inner/plan.ppl", plain);
        else
            writeZip(path, entries);
        ActivityProject activities(nullptr);
        DataPPL reader(&activities);
        testSupport::RecordingProgress progress;
        QCOMPARE(reader.importFile(path, &progress), -2);
        QCOMPARE(
            progress.messages.last(), QString("ERROR: [%1] is no valid pro-Plan file").arg(path));
        QVERIFY(!reader.model);
        // Looks in both places where the entry could turn up: the parent, if the path were
        // followed, and the archive's folder, if just the file name were kept.
        QVERIFY(!QFileInfo::exists(folder.filePath("escaped.ppl")));
        QVERIFY(!QFileInfo::exists(inner + "/escaped.ppl"));
    }

    void nothingUnpackedBesideTheFile()
    {
        // The archive's content goes into a private folder of the import, never beside the
        // user's file, where it would overwrite what is there.
        testSupport::TempFolder folder;
        const QString path = folder.filePath("site.2024.ppl");
        // "site" is the archive's name up to its first dot. Unpacking into a folder of that name
        // would replace this file with the entry of the same name, which the content check below
        // would show.
        const QString beside = folder.writeFile("site/schedule.ppl", "mine");
        writeZip(path, {{"schedule.ppl", document({}, item("1", "1"))}});
        ActivityProject activities(nullptr);
        DataPPL reader(&activities);
        // Also covers an import without a progress object.
        QCOMPARE(reader.importFile(path, nullptr), 1);
        QCOMPARE(testSupport::readFile(beside), QByteArray("mine"));
        // QDir sorts by name, so the list can be compared in a fixed order. An extra entry would
        // show that something was left beside the archive.
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList({"site", "site.2024.ppl"}));
        // Just the last suffix is cut off: "site.2024.ppl" gives "site.2024", not "site".
        QCOMPARE(reader.model->getMetaData().getSourceModelID(), QString("site.2024"));
        delete reader.model;
    }

    void projectInformation()
    {
        // ContainDatingNotes sits inside another element and is still expected as a property of
        // the root task. RangeFinish is left out to show that a missing date gives no value.
        Import import(
            document("<Title>Rohbau</Title><CurrencyString>EUR</CurrencyString>"
                     "<Active>0</Active><Wrapper><ContainDatingNotes>1</ContainDatingNotes>"
                     "</Wrapper><RangeStart>2024-01-08</RangeStart>",
                {}));
        QCOMPARE(import.result, 1);
        const QString root = import.reader.model->getRootTask()->getID();
        QCOMPARE(import.value(root, "Title", model::DataTypeString), QString("Rohbau"));
        QCOMPARE(import.value(root, "CurrencyString", model::DataTypeString), QString("EUR"));
        QCOMPARE(import.value(root, "Active", model::DataTypeBoolean), QString("false"));
        QCOMPARE(import.value(root, "ContainDatingNotes", model::DataTypeBoolean), QString("true"));
        QCOMPARE(import.value(root, "RangeStart", model::DataTypeDate), QString("2024-01-08"));
        QCOMPARE(import.value(root, "RangeFinish", model::DataTypeDate), QString("<none>"));
        QVERIFY(import.progress.messages.contains(
            "No calendar found, using VELMAR QUON default calendar."));
        QCOMPARE(
            import.progress.messages.last(), QString("pro-Plan file [site.2024.ppl] imported"));
    }

    void calendar()
    {
        Import import(document(calendarFile, item("1", "1")));
        domainActivities::CalendarModel& calendars = import.activities.getCalendarModel();
        domainActivities::Calendar* calendar
            = calendars.getCalendarForTask(import.reader.model->getRootTask(), false, nullptr);
        QVERIFY(calendar);
        QCOMPARE(calendar->getName(), QString("Bau"));
        QCOMPARE(calendar->getComment(), QString("Imported from pro-Plan [%1]").arg(import.path));
        // Weekday indexes run one behind the tested DayOfWeek values from 2 on: 2 becomes 0, 3
        // becomes 1, and so forth, while 1 becomes 6. Indexes 2 and 3 have malformed times and end
        // up without working time. Index 4 has no Day element and shows 08:00-12:00 13:00-17:00.
        QCOMPARE(spansText(calendar->getWeekDay(0)), QString("07:00-12:00 12:30-16:00"));
        QCOMPARE(spansText(calendar->getWeekDay(1)), QString("08:00-12:00 13:00-17:00"));
        QCOMPARE(spansText(calendar->getWeekDay(2)), QString("-"));
        QCOMPARE(spansText(calendar->getWeekDay(3)), QString("-"));
        QCOMPARE(spansText(calendar->getWeekDay(4)), QString("08:00-12:00 13:00-17:00"));
        QCOMPARE(spansText(calendar->getWeekDay(6)), QString("09:00-10:00"));
        // The full list is compared, so the empty piece of day 3 and the DayOfWeek 9 must pass
        // without an error.
        QCOMPARE(import.progress.errors,
            QStringList({"Error, unexpected time span [8:00]",
                "Error, unexpected time span [8:00-12:00-13:00]"}));
        // This date is a Tuesday, which otherwise has working hours, so the empty result comes
        // from the CalendarDay. The 28th takes its hours from the WorkTime of its ExceptionDay.
        QCOMPARE(spansText(calendar->getDay(QDate(2024, 12, 24))), QString("-"));
        QCOMPARE(calendar->getDay(QDate(2024, 12, 24))->getComment(), QString("Heiligabend"));
        QCOMPARE(spansText(calendar->getDay(QDate(2024, 12, 28))), QString("06:00-14:00"));

        // A second import of a schedule with the calendar of the same name takes that one.
        DataPPL second(&import.activities);
        testSupport::RecordingProgress progress;
        QCOMPARE(second.importFile(import.path, &progress), 1);
        QVERIFY(progress.messages.contains(
            "Calendar [Bau] already contained in project, set to time schedule."));
        // Compares pointers: the second schedule has to share the calendar object, not hold an
        // equal copy.
        QCOMPARE(
            calendars.getCalendarForTask(second.model->getRootTask(), false, nullptr), calendar);
        delete second.model;
    }

    void unnamedCalendar()
    {
        // With no Name element the calendar is registered under a fixed fallback name.
        Import import(document("<CALFile><Workingtime/></CALFile>", {}));
        QVERIFY(import.activities.getCalendarModel().findCalendarByName("pro-Plan Calendar"));
    }

    void items()
    {
        // Item 1 carries the values and table cells; the others mainly test the numbering. C5 has
        // an empty text and C9 is not declared in the profile. The last item has neither GUID,
        // serial nor text.
        Import import(document("<CurrencyString>EUR</CurrencyString>" + profileFile,
            item("1", "1",
                "<LayerNum>3</LayerNum><ItemType>1</ItemType><DurationMinutes>960</DurationMinutes>"
                "<Start>2024-01-08T07:00:00</Start><Finish>2024-01-09T16:00:00</Finish>"
                "<Cost>12.5</Cost><PlanHours>16</PlanHours><Finished>1</Finished>"
                "<LastRevisionStart>2024-01-08T08:00:00</LastRevisionStart>"
                "<ConstraintDate>2024-01-08T07:00:00</ConstraintDate><TableItems>"
                "<TableItem><Name>C1</Name><PlainText> Mauern </PlainText></TableItem>"
                "<TableItem><Name>C2</Name><PlainText>2.5</PlainText></TableItem>"
                "<TableItem><Name>C3</Name><PlainText>2 d</PlainText></TableItem>"
                "<TableItem><Name>C4</Name><PlainText>http://x</PlainText></TableItem>"
                "<TableItem><Name>C5</Name><PlainText></PlainText></TableItem>"
                "<TableItem><Name>C9</Name><PlainText>x</PlainText></TableItem>"
                "</TableItems>")
                + item("2", "1.1", "<ItemType>7</ItemType>") + item("3", "1.2") + item("4", "1.2.1")
                + item("5", "2") + item("6", "3.4.5") + item("7", "2.9.1")
                + "<Item><Numbering>4</Numbering></Item>"));
        QCOMPARE(import.result, 1);
        // The numbering decides the parent: "1.2.1" goes under "1.2". Where levels are missing,
        // the nearest existing one is taken, so "2.9.1" goes under "2" (I5), and "3.4.5", with no
        // "3" at all, goes to the top. The trailing comma stands for the last item, which is kept
        // with an empty name.
        QCOMPARE(
            treeText(import.reader.model->getRootTask()), QString("Mauern(I2,I3(I4)),I5(I7),I6,"));
        Task* first = import.find("g1");
        QVERIFY(first);
        // The C1 cell, trimmed, replaces the PlainText "I1" as the name.
        QCOMPARE(first->getName(), QString("Mauern"));
        QCOMPARE(first->getDuration(), 960);
        QCOMPARE(first->getNumber(), 1);
        QCOMPARE(first->getWbs(), QString("1"));
        QCOMPARE(first->getMode(), int(Task::ModeManual));
        // Comes from LastRevisionStart at 08:00, not from Start at 07:00.
        QCOMPARE(first->getActualStart(), QDateTime(QDate(2024, 1, 8), QTime(8, 0)));
        QCOMPARE(import.value("g1", "LayerNum", model::DataTypeInt), QString("3"));
        QCOMPARE(import.value("g1", "ItemType", model::DataTypeString), QString("Summary Task"));
        QCOMPARE(import.value("g2", "ItemType", model::DataTypeString), QString("unknown"));
        QCOMPARE(import.value("g1", "Cost", model::DataTypeDouble), QString("12.5"));
        // A missing number is stored as 0, whereas the missing date two lines below gives no
        // value.
        QCOMPARE(import.value("g2", "Cost", model::DataTypeDouble), QString("0"));
        QCOMPARE(import.value("g1", "Finished", model::DataTypeBoolean), QString("true"));
        QCOMPARE(import.value("g2", "ConstraintDate", model::DataTypeDateTime), QString("<none>"));
        QCOMPARE(import.value("g1", "Bauteil", model::DataTypeDouble), QString("2.5"));
        QCOMPARE(import.value("g1", "Link", model::DataTypeAnyURI), QString("http://x"));
        // The C1 cell was used up as the name, so it must not appear a second time as a property.
        QCOMPARE(import.value("g1", "Vorgang", model::DataTypeString), QString("<none>"));
        QCOMPARE(import.value("g1", " Dauer ", model::DataTypeString), QString("<none>"));
        // An empty cell gives no property, rather than a 0.
        QCOMPARE(import.value("g1", "Anzahl", model::DataTypeInt), QString("<none>"));
        const model::IProperty* cost = import.reader.model->getRepository()->getProperty(
            "g1", "Cost", model::DataTypeDouble);
        // The unit is the CurrencyString of the project information.
        QCOMPARE(cost->getUnit(), QString("EUR"));
    }

    void links_data()
    {
        // The rows map the file's codes to the project's. Type 0, 1, 2 and 3 become 2, 4, 1 and 3,
        // and an unknown 5 becomes 0. WaitType2 1, 2 and 4 become 13, 12 and 11; a missing or
        // unknown one falls back to 12, the unit for days. A negative WaitValue2 stays negative,
        // as a lead.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::newRow("FS two days") << QByteArray("<Type>0</Type><WaitValue2>2</WaitValue2>"
                                                   "<WaitType2>2</WaitType2>")
                                     << 2 << 2.0 << 12;
        QTest::newRow("lead") << QByteArray("<Type>0</Type><WaitValue2>-1</WaitValue2>"
                                            "<WaitType2>2</WaitType2>")
                              << 2 << -1.0 << 12;
        QTest::newRow("SS hours") << QByteArray("<Type>1</Type><WaitValue2>8</WaitValue2>"
                                                "<WaitType2>4</WaitType2>")
                                  << 4 << 8.0 << 11;
        QTest::newRow("FF weeks") << QByteArray("<Type>2</Type><WaitValue2>1</WaitValue2>"
                                                "<WaitType2>1</WaitType2>")
                                  << 1 << 1.0 << 13;
        QTest::newRow("SF nothing") << QByteArray("<Type>3</Type>") << 3 << 0.0 << 12;
        QTest::newRow("unknown type")
            << QByteArray("<Type>5</Type><WaitType2>3</WaitType2>") << 0 << 0.0 << 12;
    }
    void links()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(int, unit);
        // Four links go in and one comes out. The second joins the same pair as the first and
        // replaces it, so the row's values are found and not the plain Type 1. Serial "9" has no
        // item, and " 1" with its blank must not match "1", or that last link would disturb the
        // result.
        Import import(document({}, item("1", "1") + item("2", "2"),
            link("1", "2", "<Type>1</Type>") + link("1", "2", content) + link("1", "9", {})
                + link(" 1", "2", {})));
        const domainActivities::TaskRelation& relation = import.activities.getTaskRelation();
        QCOMPARE(relation.linkCount(), 1);
        // The order of the arguments matters: g1 is the predecessor, from StartBarSerial.
        const domainActivities::TaskLink* found
            = relation.findSuccessorLink(import.find("g1"), import.find("g2"));
        QVERIFY(found);
        QCOMPARE(found->getData().lag().type, type);
        QCOMPARE(found->getData().lag().value, value);
        QCOMPARE(found->getData().lag().unit, unit);
    }

    void sharedSerialJoinsTheLaterItem()
    {
        // The third item keeps serial 2 and gets GUID g3, so two tasks answer to serial 2 and the
        // link has to pick one.
        Import import(
            document({}, item("1", "1") + item("2", "2") + item("2", "3").replace("g2", "g3"),
                link("1", "2", "<Type>0</Type>")));
        QVERIFY(import.activities.getTaskRelation().findSuccessorLink(
            import.find("g1"), import.find("g3")));
        QVERIFY(!import.activities.getTaskRelation().findSuccessorLink(
            import.find("g1"), import.find("g2")));
    }

    void titleNestedTooDeepIsRefused()
    {
        // 100000 nested elements in the title have to end in an ordinary error code instead of
        // exhausting the stack.
        Import import(document(
            "<Title>" + testSupport::nested("<b>", "t", "</b>", 100000) + "</Title>", {}));
        QCOMPARE(import.result, -3);
        QCOMPARE(import.progress.messages.last(), basic::xmlDepthError());
        // Unlike a document that breaks off, this one leaves no model behind.
        QVERIFY(!import.reader.model);
    }

    void repeatedGuidKeepsEveryItem()
    {
        // Both items claim the GUID g1 but keep different serials, costs and texts, so a mix-up
        // would show in each value.
        QByteArray second = item("2", "2", "<Cost>7</Cost>");
        second.replace("<GUID>g2</GUID>", "<GUID>g1</GUID>");
        Import import(document(
            {}, item("1", "1", "<Cost>3</Cost>") + second, link("1", "2", "<Type>0</Type>")));
        QCOMPARE(import.result, 1);
        QCOMPARE(scheduleImportTest::unregisteredTasks(import.reader.model), QStringList());
        QCOMPARE(import.find("g1")->getName(), QString("I1"));
        // The first item keeps the plain GUID and the later one gets a suffix. The ID is also the
        // key for properties, so the costs 3 and 7 remain apart.
        QCOMPARE(import.find("g1:2")->getName(), QString("I2"));
        QCOMPARE(import.value("g1", "Cost", model::DataTypeDouble), QString("3"));
        QCOMPARE(import.value("g1:2", "Cost", model::DataTypeDouble), QString("7"));
        QSet<domainActivities::TaskLink*> links;
        import.activities.getTaskRelation().getPredecessorLinks(import.find("g1:2"), links);
        // The link names serial 2, so it must reach the renamed task even though both items share
        // a GUID.
        QCOMPARE(links.size(), 1);
        QCOMPARE((*links.begin())->getData().predecessor, import.find("g1"));
    }

    void brokenDocumentKeepsWhatWasReadAndIsTakenBack()
    {
        QByteArray content = document(
            calendarFile, item("1", "1") + item("2", "2"), link("1", "2", "<Type>0</Type>"));
        // Cuts right before the closing Links tag: calendar, items and the link are complete, but
        // the document never ends.
        content.truncate(content.indexOf("</Links>"));
        Import import(content);
        QCOMPARE(import.result, -3);
        // The result is -3, yet the tasks read so far remain available.
        QVERIFY(import.find("g1"));
        QCOMPARE(import.activities.getTaskRelation().linkCount(), 1);
        // The two calendars are the imported "Bau" and one that remains after the import is
        // discarded.
        QCOMPARE(import.activities.getCalendarModel().getCalendars().size(), 2);
        // A failed import adds nothing: the caller takes the calendar and the links back.
        import.reader.discardImport();
        QCOMPARE(import.activities.getTaskRelation().linkCount(), 0);
        QCOMPARE(import.activities.getCalendarModel().getCalendars().size(), 1);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a source file, and it
// has to follow the class definition.
VELMAR_TEST(TestPplImport)
#include "tst_pplimport.moc"
