/*
 * Writes schedule tables, project settings, export configurations and task models to XML and reads
 * them back, to pin down the formats and what the readers accept. The table readers report 1 for a
 * file that was read, 0 for one that is absent and -1 for a damaged one; a damaged file is also
 * remembered, so that a later save does not overwrite it. Most tests write from one project and
 * read into a second, so that values can only have come through the file. Other tests hand the
 * readers small literal documents with odd or incomplete content. The paths of an export
 * configuration get their own checks, as they must stay inside the project folder unless a caller
 * collects them for confirmation.
 */
#include "schedulefixture.h"

#include <domainActivities/calendar.h>
#include <domainActivities/scheduleconfigfiles.h>
#include <domainActivities/schedulefile.h>
#include <domainActivities/taskrelation.h>
#include <domainActivities/tasktablefiles.h>
#include <domainActivities/tasktablereaders.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <basic/errorcode.h>
#include <basic/serializable.h>
#include <model/unreadfiles.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using domainActivities::Calendar;
using domainActivities::CalendarDay;
using domainActivities::Task;
using domainActivities::TimeSpan;

namespace {

// Selects the reader, lookup and writer in the damaged-file test. The values go through the data
// table as int, a type Qt Test can already store in a column.
enum Table { StylesTable, RestrictionsTable, CalendarTable };

// A file that cannot be opened yields an empty array, so the comparison that follows fails with a
// plain mismatch.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The calendar file of a project whose default calendar is "std" and whose task t1 works on
// the calendar "site", which has Monday 2026-03-02 off.
const char* const CalendarGolden
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<calModel xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "  <defaultCal>\n"
      "    <cal ID=\"std\" name=\"Standard\">\n"
      "      <options dpm=\"20\" hpd=\"8\" std=\"08:00\" ftd=\"17:00\"/>\n"
      "      <weekDays>\n"
      "        <calDay date=\"\" comment=\"\">\n"
      "          <workingTime>\n"
      "            <tspan start=\"08:00:00\" end=\"12:00:00\" cmt=\"\"/>\n"
      "            <tspan start=\"13:00:00\" end=\"17:00:00\" cmt=\"\"/>\n"
      "          </workingTime>\n"
      "        </calDay>\n"
      "";

} // namespace

// Covers the three table files: calendars, restrictions and visualisation styles.
class TestTableFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void calendarsRoundTrip()
    {
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("t1"), 0);
        auto* standard = new Calendar(QStringLiteral("std"));
        standard->setName(QStringLiteral("Standard"));
        // Replaces the default calendar the model starts with, so the file names "std" as the
        // default.
        f.project.getCalendarModel().setDefaultCalendar(standard);
        auto* site = new Calendar(QStringLiteral("site"));
        site->setName(QStringLiteral("Site"));
        site->setHoursPerDay(7.5);
        auto* night = new CalendarDay;
        // An end of 00:00 means the midnight that closes the day, not its beginning: 22:00 to
        // 00:00 must count as 120 minutes after reading.
        TimeSpan shift(QTime(22, 0), QTime(0, 0));
        shift.setComment(QStringLiteral("night"));
        night->addTimeSpan(shift);
        site->setWeekDay(5, night);
        // A dated day without time spans is a day off; it overrides the weekday it falls on.
        auto* off = new CalendarDay;
        off->setDate(QDate(2026, 3, 2));
        off->setComment(QStringLiteral("holiday"));
        site->addCalendarDay(off);
        f.project.getCalendarModel().addCalendar(site);
        f.project.getCalendarModel().setTaskCalendar(task, site);

        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("P.cal.xml"));
        QVERIFY(domainActivities::writeCalendarFile(path, f.project.getCalendarModel()));
        const QByteArray written = readAll(path);
        // The golden text covers only the beginning of the file. The night shift, the day off and
        // the task assignment are looked for separately below.
        QVERIFY2(written.startsWith(CalendarGolden), written.constData());
        QVERIFY(written.contains("<tspan start=\"22:00:00\" end=\"00:00:00\" cmt=\"night\"/>"));
        QVERIFY(written.contains("<calDay date=\"2026-03-02\" comment=\"holiday\">"));
        QVERIFY(written.contains("<mapItem k=\"t1\" v=\"site\"/>"));

        // The second project needs a task with the identifier t1 as well, because the file assigns
        // calendars by task identifier.
        ScheduleProjectFixture g;
        Task* again = g.add(nullptr, QStringLiteral("t1"), 0);
        QCOMPARE(domainActivities::readCalendarFile(path, g.project), 1);
        Calendar* read = g.project.getCalendarModel().getCalendarForTask(again, false, nullptr);
        QCOMPARE(read->getID(), QStringLiteral("site"));
        QCOMPARE(read->getHoursPerDay(), 7.5);
        QCOMPARE(read->getWeekDay(5)->getTimeSpans().first().getComment(), QStringLiteral("night"));
        QCOMPARE(read->getWeekDay(5)->getWorkingMinutes(), 120);
        // Dated days are looked up by their Julian day number.
        QVERIFY(
            read->getCalendarDay(int(QDate(2026, 3, 2).toJulianDay()))->getTimeSpans().isEmpty());
        QCOMPARE(g.project.getCalendarModel().getDefaultCalendar()->getName(),
            QStringLiteral("Standard"));
        QCOMPARE(g.project.getCalendarModel().getCalendars().size(), 2);
        // A weekday is written with an empty date attribute, which has to come back as an invalid
        // date and not as some default day.
        QVERIFY(!read->getWeekDay(0)->getDate().isValid());
        // A second reading gives its calendars new identifiers; its default calendar replaces
        // the first one, and the assignment still names the calendar read first.
        QCOMPARE(domainActivities::readCalendarFile(path, g.project), 1);
        // The first reading left two calendars, std and site. The second replaces the default and
        // adds another site under a new identifier, which makes three, not four.
        QCOMPARE(g.project.getCalendarModel().getCalendars().size(), 3);
        QCOMPARE(g.project.getCalendarModel().getCalendarForTask(again, false, nullptr), read);
        // The default that was read second could not take "std", as the first one still held it;
        // that first one is gone now, so the identifier is no longer found.
        QVERIFY(!g.project.getCalendarModel().findCalendar(QStringLiteral("std")));
    }

    // Opened again after a reset, a project reads its default calendar under the identifier it
    // was saved with, though the default of the project before had it.
    void defaultCalendarReadAfterAResetKeepsItsIdentifier()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("P.cal.xml"));
        domainActivities::ActivityProject project(nullptr);
        // Taken before the reset, since the reset project may have a default calendar with another
        // identifier.
        const QString id = project.getCalendarModel().getDefaultCalendar()->getID();
        QVERIFY(domainActivities::writeCalendarFile(path, project.getCalendarModel()));

        project.reset();
        QCOMPARE(domainActivities::readCalendarFile(path, project), 1);

        QCOMPARE(project.getCalendarModel().getDefaultCalendar()->getID(), id);
        // The calendar that was read takes the place of the default and is not added beside it.
        QCOMPARE(project.getCalendarModel().getCalendars().size(), 1);
    }

    // Hours a day and days a month that no working day or month can have are refused by the
    // calendar: the file is read, the calendar keeps its 8 hours or 20 days, and the reader
    // names the calendar and the value, so that no lag in days counts a day of nothing.
    void calendarFileRefusesLengthsNoDayCanHave_data()
    {
        // The last column is a part of the expected message; an empty text means that the values
        // are accepted and no message is given.
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("days");
        QTest::addColumn<double>("hoursKept");
        QTest::addColumn<double>("daysKept");
        QTest::addColumn<QString>("refused");
        QTest::newRow("no hours a day")
            << "0"
            << "20" << 8.0 << 20.0 << "Site: A working day of 0 hours is refused";
        QTest::newRow("negative hours") << "-7.5"
                                        << "20" << 8.0 << 20.0 << "of -7.5 hours";
        QTest::newRow("more than a day") << "25"
                                         << "20" << 8.0 << 20.0 << "of 25 hours";
        // The text "nan" converts to a double, and every ordered comparison with it is false, so a
        // check that only looks for values too small or too large would let it through.
        QTest::newRow("no number") << "nan"
                                   << "20" << 8.0 << 20.0 << "of nan hours";
        QTest::newRow("no days a month")
            << "8"
            << "0" << 8.0 << 20.0 << "Site: A working month of 0 days is refused";
        // The upper limits themselves are accepted: 24 hours and 31 days.
        QTest::newRow("a whole day") << "24"
                                     << "31" << 24.0 << 31.0 << "";
        QTest::newRow("half hours") << "7.5"
                                    << "21" << 7.5 << 21.0 << "";
    }

    void calendarFileRefusesLengthsNoDayCanHave()
    {
        QFETCH(QString, hours);
        QFETCH(QString, days);
        QFETCH(double, hoursKept);
        QFETCH(double, daysKept);
        QFETCH(QString, refused);
        ScheduleProjectFixture f;
        testSupport::TempFolder folder;
        // Builds a file with a single calendar that varies only in its two lengths.
        const QString path = folder.writeFile(QStringLiteral("P.cal.xml"),
            "<calModel><calList><cal ID=\"c\" name=\"Site\"><options hpd=\"" + hours.toUtf8()
                + "\" dpm=\"" + days.toUtf8() + "\"/></cal></calList></calModel>");
        QString error;
        // A refused value does not make the reading fail: the status is still 1, and the refusal
        // shows only in the message.
        QCOMPARE(domainActivities::readCalendarFile(path, f.project, &error), 1);
        const Calendar* site = f.project.getCalendarModel().findCalendar(QStringLiteral("c"));
        QVERIFY(site);
        QCOMPARE(site->getHoursPerDay(), hoursKept);
        QCOMPARE(site->getDaysPerMonth(), daysKept);
        if (refused.isEmpty())
            QCOMPARE(error, QString());
        else
            QVERIFY2(error.contains(refused), qPrintable(error));
        // The file counts as read, so a later save may write to it again.
        QVERIFY(!model::isUnreadFile(path));
    }

    void readersTolerateWhatTheFormatAllows()
    {
        ScheduleProjectFixture f;
        testSupport::TempFolder folder;
        // Five equal weekdays, each with two overlapping spans, and options whose numbers and
        // times are words.
        const QString calendars = folder.writeFile(QStringLiteral("P.cal.xml"),
            "<calModel><calList><cal ID=\"c\" name=\"Five\"><options hpd=\"many\" std=\"eight\"/>\n"
            "            <weekDays>"
                + QByteArray(
                    "<calDay><workingTime><tspan start=\"08:00:00\" end=\"10:00:00\" cmt=\"\"/>"
                    "<tspan start=\"09:00:00\" end=\"12:00:00\" cmt=\"\"/></workingTime></calDay>")
                      .repeated(5)
                + "</weekDays></cal></calList></calModel>");
        QCOMPARE(domainActivities::readCalendarFile(calendars, f.project), 1);
        Calendar* five = f.project.getCalendarModel().findCalendar(QStringLiteral("c"));
        QVERIFY(five);
        // The words "many" and "eight" cannot be converted, so the calendar keeps its 8 hours and
        // its start at 08:00.
        QCOMPARE(five->getHoursPerDay(), 8.0);
        QCOMPARE(five->getStandardStartTime(), QTime(8, 0));
        // 08:00 to 10:00 and 09:00 to 12:00 are joined to one span from 08:00 to 12:00, which is
        // 240 minutes; adding the two lengths would give 300.
        QCOMPARE(five->getWeekDay(4)->getTimeSpans().size(), 1);
        QCOMPARE(five->getWeekDay(4)->getWorkingMinutes(), 240);
        // The file lists five weekdays, so index 5, the sixth, has no working time.
        QVERIFY(five->getWeekDay(5)->getTimeSpans().isEmpty());

        const QString restrictions = folder.writeFile(QStringLiteral("P.restr.xml"),
            "<taskRestrictions><restrList><restr ID=\"r\" name=\"R\" "
            "startDay=\"3\"><comment><![CDATA[a <b>]]></comment></restr>\n"
            "            </restrList></taskRestrictions>");
        QCOMPARE(domainActivities::readTaskRestrictionsFile(restrictions, f.project), 1);
        domainActivities::TaskRestrictions* restriction
            = f.project.getRestrictionsModel().findRestriction(QStringLiteral("r"));
        QVERIFY(restriction);
        // Attributes that are not given read as "not set": -1 for the fixed time and an invalid
        // start time. The start day is given and comes through as 3.
        QCOMPARE(restriction->getFixedTime(), -1);
        QVERIFY(!restriction->getStartTime().isValid());
        QCOMPARE(restriction->getStartDay(), 3);
        QCOMPARE(restriction->getComment(), QStringLiteral("a <b>"));

        const QString styles = folder.writeFile(QStringLiteral("P.vis.xml"),
            "<visConfig><tvList><tv ID=\"v\" name=\"V\"><state name=\"Before\" type=\"1\"/>"
            "<state name=\"active\" type=\"3\" trans=\"0.5\" color=\"10   20 "
            "30\"/></tv></tvList></visConfig>");
        QCOMPARE(domainActivities::readTaskVisualisationFile(styles, f.project), 1);
        domainActivities::TaskVisualisation* style
            = f.project.getVisualisationModel().findVisualisation(QStringLiteral("v"));
        QVERIFY(style);
        // State names are matched with their case: "Before" is not recognised, so the before state
        // keeps type 0 instead of taking the 1.
        QCOMPARE(style->before.type, 0);
        // The colour is three numbers split at blanks, and several blanks in a row count as one
        // separator.
        QCOMPARE(style->active.colour, QColor(10, 20, 30));
        QCOMPARE(style->active.transparency, 0.5f);
        // A file that does not exist gives 0, which callers can tell from 1 for a file that was
        // read and from -1 for a damaged one.
        QCOMPARE(domainActivities::readTaskVisualisationFile(
                     folder.filePath(QStringLiteral("none.xml")), f.project),
            0);
    }

    // A restriction comment holding the end of a CDATA section comes back whole.
    void restrictionCommentsRoundTrip()
    {
        ScheduleProjectFixture f;
        auto* restriction = new domainActivities::TaskRestrictions(QStringLiteral("r"));
        // The sequence that ends a CDATA section cannot stand inside one, so the writer has to
        // break it up. The longer run of brackets checks that a break does not swallow or double a
        // neighbouring bracket, and the line break must survive as well.
        const QString comment = QStringLiteral("before ]]> middle ]]]]> after\nline 2");
        restriction->setComment(comment);
        f.project.getRestrictionsModel().getRestrictions().append(restriction);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("P.restr.xml"));
        QVERIFY(
            domainActivities::writeTaskRestrictionsFile(path, f.project.getRestrictionsModel()));

        ScheduleProjectFixture g;
        QCOMPARE(domainActivities::readTaskRestrictionsFile(path, g.project), 1);
        domainActivities::TaskRestrictions* read
            = g.project.getRestrictionsModel().findRestriction(QStringLiteral("r"));
        QVERIFY(read);
        QCOMPARE(read->getComment(), comment);
    }

    // A damaged file keeps what came before the damage and is remembered, so that the next
    // save leaves it alone.
    void damagedFilesAreReportedAndRemembered_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QByteArray>("content");
        // All three documents have the same damage: the entry c1 is complete, c2 is opened, and
        // the list is closed while c2 is still open.
        QTest::newRow("calendars")
            << int(CalendarTable)
            << QByteArray("<calModel><calList><cal ID=\"c1\" name=\"A\"/><cal ID=\"c2\" "
                          "name=\"B\"></calList>");
        QTest::newRow("restrictions")
            << int(RestrictionsTable)
            << QByteArray(
                   "<taskRestrictions><restrList><restr ID=\"c1\"/><restr ID=\"c2\"></restrList>");
        QTest::newRow("styles") << int(
            StylesTable) << QByteArray("<visConfig><tvList><tv ID=\"c1\"/><tv ID=\"c2\"></tvList>");
    }
    void damagedFilesAreReportedAndRemembered()
    {
        QFETCH(int, table);
        QFETCH(QByteArray, content);
        ScheduleProjectFixture f;
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("P.table.xml"), content);
        QString error;
        int status = 0;
        // One reader for each table; the three share the same meaning of path, error text and
        // status.
        if (table == CalendarTable)
            status = domainActivities::readCalendarFile(path, f.project, &error);
        else if (table == RestrictionsTable)
            status = domainActivities::readTaskRestrictionsFile(path, f.project, &error);
        else
            status = domainActivities::readTaskVisualisationFile(path, f.project, &error);
        QCOMPARE(status, -1);
        QVERIFY2(error.contains(QLatin1String("line 1")), qPrintable(error));
        QVERIFY(model::isUnreadFile(path));
        // The entry c1 was read before the damage and must have stayed in the project.
        const bool kept = table == CalendarTable
            ? f.project.getCalendarModel().findCalendar(QStringLiteral("c1")) != nullptr
            : table == RestrictionsTable
            ? f.project.getRestrictionsModel().findRestriction(QStringLiteral("c1")) != nullptr
            : f.project.getVisualisationModel().findVisualisation(QStringLiteral("c1")) != nullptr;
        QVERIFY(kept);
        // The next save leaves the damaged file alone.
        const bool written = table == CalendarTable
            ? domainActivities::writeCalendarFile(path, f.project.getCalendarModel())
            : table == RestrictionsTable
            ? domainActivities::writeTaskRestrictionsFile(path, f.project.getRestrictionsModel())
            : domainActivities::writeTaskVisualisationFile(path, f.project.getVisualisationModel());
        // The writer reports success although it leaves the file as it is. Whether a save really
        // wrote something can only be seen from the bytes, which are compared next.
        QVERIFY(written);
        QCOMPARE(readAll(path), content);
        // The list of unread files is shared beyond this project, so it is emptied here; otherwise
        // the path would stay marked for later rows.
        model::resetUnreadFiles();
    }
};

// Covers the settings of the activity project and the configurations of exports.
class TestScheduleConfigFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void activityOptionsRoundTrip()
    {
        ScheduleProjectFixture f;
        f.project.options().setSimulationStep(0.5);
        f.project.options().setAnimationName(QStringLiteral("crane"));
        // A project reads 1 here when the file says nothing, so getting 0 back shows that the
        // value was really stored.
        f.project.options().setTaskNumberingMode(0);
        f.project.options().setStepsPerSecond(2.5);
        f.project.options().setHideUnscheduledObjects(true);
        f.project.options().setFinishProperty(
            model::PropertyTypeKey(QStringLiteral("ActualFinish"), model::DataTypeDateTime));
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("cfgAP.xml"));
        domainActivities::writeActivityConfigFile(path, &f.project);
        // A new project takes no settings over from the first one, so the values checked below
        // come from the file.
        ScheduleProjectFixture g;
        domainActivities::readActivityConfigFile(path, &g.project);
        QCOMPARE(g.project.getOptions().getSimulationStep(), 0.5);
        QCOMPARE(g.project.getOptions().getAnimationName(), QStringLiteral("crane"));
        QCOMPARE(g.project.getOptions().getTaskNumberingMode(), 0);
        QCOMPARE(g.project.getOptions().getStepsPerSecond(), 2.5);
        QVERIFY(g.project.getOptions().getHideUnscheduledObjects());
        QCOMPARE(
            g.project.getOptions().getFinishProperty().getName(), QStringLiteral("ActualFinish"));
    }

    void activityOptionsTakeDefaultsForWhatIsMissing()
    {
        ScheduleProjectFixture f;
        testSupport::TempFolder folder;
        // Each element shows another gap: sfTime has no value, legendMaxRows has an empty one, and
        // drawLegend has blanks and capitals around a valid one. The task numbering is not
        // mentioned at all.
        const QString path = folder.writeFile(QStringLiteral("cfgAP.xml"),
            "<apCfg><sfTime/><legendMaxRows v=\"\"/><drawLegend v=\" TRUE \"/>"
            "<startProp name=\"BaselineStart\" type=\"xs:dateTime\"/></apCfg>");
        // Set to true beforehand, so that the false checked below must come from reading the
        // element without a value.
        f.project.options().setStartFinishWithTime(true);
        domainActivities::readActivityConfigFile(path, &f.project);
        const domainActivities::ActivityProjectOptions& options = f.project.getOptions();
        QVERIFY(!options.getStartFinishWithTime());
        // An empty number falls back to the default of 25 and does not become 0.
        QCOMPARE(options.getLegendMaxRows(), 25);
        QVERIFY(options.getDrawLegend());
        QCOMPARE(options.getTaskNumberingMode(), 1);
        QCOMPARE(options.getStartProperty().getName(), QStringLiteral("BaselineStart"));
    }

    void exportPathsStayInsideTheProjectFolder()
    {
        testSupport::TempFolder folder;
        const QString project = folder.filePath(QStringLiteral("P"));
        QVERIFY(QDir().mkpath(project));
        domainActivities::ExportConfiguration configuration;
        // The export configuration holds absolute paths in memory and paths relative to the
        // project in the file.
        configuration.configFilePath = project + QStringLiteral("/P.config/7/7.cfg.xml");
        QVERIFY(QDir().mkpath(project + QStringLiteral("/P.config/7")));
        configuration.idMappingPath = project + QStringLiteral("/P.config/7/7.idMap.xml");
        configuration.prjLogPath = project + QStringLiteral("/P.log/");
        configuration.exportPath = project + QStringLiteral("/out/plan.mpp");
        configuration.type = domainActivities::ExportConfiguration::TypeMsProject;
        basic::ErrorCode result;
        domainActivities::writeExportConfiguration(result, configuration, project);
        QCOMPARE(result.code, 1);
        const QByteArray written = readAll(configuration.configFilePath);
        // A path inside the project is written from the project folder on, with a leading slash
        // that does not mean the root of the file system.
        QVERIFY(written.contains("<idMappingPath>/P.config/7/7.idMap.xml</idMappingPath>"));
        QVERIFY(written.contains("<prjLogPath>/P.log/</prjLogPath>"));
        // Nothing in the file may name the folder the project lay in, or it would break once the
        // project is moved.
        QVERIFY(!written.contains(folder.path().toUtf8()));

        // Opened from another folder, the paths follow the project.
        const QString moved = folder.filePath(QStringLiteral("Q"));
        QVERIFY(QDir().mkpath(moved));
        domainActivities::ExportConfiguration read;
        // The same file is read with Q as the project folder, so each stored path must now begin
        // there.
        QVERIFY(
            domainActivities::readExportConfiguration(configuration.configFilePath, moved, read));
        QCOMPARE(read.idMappingPath, moved + QStringLiteral("/P.config/7/7.idMap.xml"));
        QCOMPARE(read.prjLogPath, moved + QStringLiteral("/P.log/"));
        QCOMPARE(read.exportPath, moved + QStringLiteral("/out/plan.mpp"));
        QCOMPARE(read.type, 0);

        // A file the user chose elsewhere is kept, climbing out of the folder; read back, it is
        // taken only by a caller that lets the user confirm it.
        configuration.exportPath = folder.filePath(QStringLiteral("elsewhere.mpp"));
        // The chosen file lies beside the project folder P, one level up, so it is written as
        // "../elsewhere.mpp".
        domainActivities::writeExportConfiguration(result, configuration, project);
        QCOMPARE(result.code, 1);
        QVERIFY(readAll(configuration.configFilePath)
                    .contains("<exportPath>../elsewhere.mpp</exportPath>"));
        domainActivities::ExportConfiguration again;
        // A caller that passes no list for outside paths cannot ask the user, so the reading fails
        // and the export path stays empty.
        QVERIFY(!domainActivities::readExportConfiguration(
            configuration.configFilePath, project, again));
        QVERIFY(again.exportPath.isEmpty());
        QStringList outside;
        // With a list, the same file is accepted: the path is resolved and also reported in the
        // list, and it is up to the caller to have it confirmed.
        QVERIFY(domainActivities::readExportConfiguration(
            configuration.configFilePath, project, again, nullptr, &outside));
        QCOMPARE(again.exportPath, configuration.exportPath);
        QCOMPARE(outside, QStringList {configuration.exportPath});
        QCOMPARE(domainActivities::exportTypeName(2), QStringLiteral("tsxml"));
        // A number without an export type gives an empty name.
        QVERIFY(domainActivities::exportTypeName(3).isEmpty());
    }

    void foreignPathsInAnExportConfigurationAreRefused_data()
    {
        // toConfirm is relative to the temporary folder that contains P. An empty text marks a
        // path that is refused even when the caller collects outside paths.
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("toConfirm");
        // Seen from P, the first ".." leads to the temporary folder and the second above it, which
        // leaves "../home/user/.bashrc" relative to the temporary folder.
        QTest::newRow("climbing out")
            << QByteArray("../../home/user/.bashrc") << "../home/user/.bashrc";
        // The leading slash stands for the project folder: P/P.log, then up twice to the temporary
        // folder, then other/x. A check of the beginning of the text alone would take this for a
        // path inside the project.
        QTest::newRow("climbing out inside") << QByteArray("/P.log/../../other/x") << "other/x";
        // A drive path does not climb out of the folder by steps; it is refused outright and never
        // offered for confirmation.
        QTest::newRow("drive path") << QByteArray("C:\\exports\\x.mpp") << QString();
        // An export through the link would make its target, beside the project folder.
        QTest::newRow("through a dangling link") << QByteArray("dangling.mpp") << "P/dangling.mpp";
    }
    void foreignPathsInAnExportConfigurationAreRefused()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, toConfirm);
        testSupport::TempFolder folder;
        const QString project = folder.filePath(QStringLiteral("P"));
        QVERIFY(QDir().mkpath(project));
        // Makes P/dangling.mpp point at made.mpp beside P. That target is never created, so the
        // path looks inside the project by its text although writing to it would end up outside.
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("made.mpp")),
            folder.filePath(QStringLiteral("P/dangling.mpp"))));
        const QString file = folder.writeFile(QStringLiteral("P/x.cfg.xml"),
            "<root><exportPath>" + path
                + "</exportPath><type>x</type><deleteTasks>yes</deleteTasks></root>");
        domainActivities::ExportConfiguration read;
        QString error;
        // Without a list for outside paths every row must fail, name the reason and leave the
        // export path empty.
        QVERIFY(!domainActivities::readExportConfiguration(file, project, read, &error));
        QVERIFY2(error.contains(QStringLiteral("outside the project folder")), qPrintable(error));
        QVERIFY(read.exportPath.isEmpty());
        // A caller that asks the user gets a path that climbs out, resolved, to confirm.
        QStringList outside;
        const bool taken
            = domainActivities::readExportConfiguration(file, project, read, nullptr, &outside);
        QCOMPARE(taken, !toConfirm.isEmpty());
        // The expected path is cleaned of its ".." steps, since the user is to confirm where the
        // export would really go.
        const QString resolved
            = toConfirm.isEmpty() ? QString() : QDir::cleanPath(folder.filePath(toConfirm));
        QCOMPARE(read.exportPath, resolved);
        QCOMPARE(outside, toConfirm.isEmpty() ? QStringList() : QStringList {resolved});
    }

    void exportTypesAndSwitchesRead()
    {
        testSupport::TempFolder folder;
        // The type name "pp" reads as 0, and the switch is given as 1 between blanks.
        const QString file = folder.writeFile(QStringLiteral("x.cfg.xml"),
            "<root><type>pp</type><deleteTasks> 1 </deleteTasks></root>");
        domainActivities::ExportConfiguration read;
        // Set to false first, so that true can only come from the file.
        read.deleteTasks = false;
        QVERIFY(domainActivities::readExportConfiguration(file, folder.path(), read));
        QCOMPARE(read.type, 0);
        QVERIFY(read.deleteTasks);
        // The configuration also remembers which file it was read from.
        QCOMPARE(read.configFilePath, file);
    }
};

// Covers the XML of a task model itself: its tasks, property values and links.
class TestScheduleFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void exportCarriesValuesAndLinksAcrossSchedules()
    {
        ScheduleProjectFixture f;
        // A second schedule in the same project; only the first one is exported below, while the
        // link leads from it into this one.
        auto* other
            = new domainActivities::TaskModel(QStringLiteral("s2"), QStringLiteral("Other"));
        f.project.addModel(other);
        Task* a = f.add(nullptr, QStringLiteral("a"), 60);
        Task* elsewhere
            = f.project.createTask(other->getRootTask(), QStringLiteral("x"), QStringLiteral("X"));
        f.project.getTaskRelation().addSuccessor(a, elsewhere, model::LagInfo(2, 1.0, 12));
        // Two values of the same property, one on a task and one on the root task. Only the task's
        // 12.5 may reach the export; the root's 99 must not appear.
        f.project.setObjectPropertyValue(
            a->getID(), QStringLiteral("Cost"), model::DataTypeDouble, 12.5, true);
        f.project.setObjectPropertyValue(
            f.root()->getID(), QStringLiteral("Cost"), model::DataTypeDouble, 99.0, true);
        QByteArray bytes;
        QXmlStreamWriter writer(&bytes);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(2);
        QVERIFY(domainActivities::exportTaskModelXml(f.project, f.model, writer, nullptr));
        // The export numbers its tasks and keeps a table from number to identifier: the root task
        // is 1 for "s1", and task a becomes 2.
        QVERIFY2(bytes.contains("<ID k=\"1\" v=\"s1\"/>"), bytes.constData());
        QVERIFY(bytes.contains("<task ID=\"2\" name=\"a\" wbs=\"1\" d=\"60\" dUnit=\"3\" aD=\"0\" "
                               "bD=\"0\" mode=\"2\"/>"));
        QVERIFY(bytes.contains("<repository"));
        QVERIFY(bytes.contains("12.5"));
        QVERIFY(!bytes.contains("99"));
        // Links are written with the identifiers and not the numbers, as x belongs to a schedule
        // that is not in this export and has no number here.
        QVERIFY(bytes.contains("<link pre=\"a\" suc=\"x\">"));
    }

    // A task name with a control character (pasted from elsewhere) still gives a sound file.
    void controlCharactersInTaskNames()
    {
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("a"), 60);
        // In a string literal a hexadecimal escape runs on as long as hexadecimal digits follow.
        // The blanks after \x01 and \x1f end the escapes; a name such as "\x01a" would mean
        // another character.
        task->setName(QStringLiteral("Walls\x01 level\x1f 2"));
        QByteArray bytes;
        QXmlStreamWriter writer(&bytes);
        QVERIFY(domainActivities::writeTaskModelXml(f.model, writer, nullptr));
        QString error;
        // XML 1.0 does not allow these characters even in escaped form, so the writer has to drop
        // them; one left in would make the whole file unreadable.
        QVERIFY2(basic::isWellFormedXml(bytes, &error), qPrintable(error));
        // The characters vanish without a substitute, and the blanks beside them stay single.
        QVERIFY(bytes.contains("name=\"Walls level 2\""));
    }

    void linksReadInBothFormsAndWaitForTheirTasks()
    {
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("a"), 0);
        Task* b = f.add(nullptr, QStringLiteral("b"), 0);
        // The first link has its lag in attributes, the second in a nested element as well, and
        // the third names a task that does not exist yet.
        QXmlStreamReader reader(QByteArray("<linkSection>"
                                           "<link pre=\"1\" suc=\"b\" type=\"FS\" lag=\"30\"/>"
                                           "<link pre=\"b\" suc=\"a\" type=\"ss\" lag=\"5\"><lag "
                                           "type=\"1\" v=\"2\" unit=\"12\"/></link>"
                                           "<link pre=\"a\" suc=\"later\" type=\"xx\" lag=\"7\"/>"
                                           "</linkSection>"));
        // Moves the reader onto the opening linkSection element, where readTaskLinks expects to
        // begin.
        reader.readNextStartElement();
        model::IdMapping mapping;
        // Translates the number 1 used in the file to the identifier a. Names without an entry,
        // such as b, are taken as they stand.
        mapping.insert(QStringLiteral("1"), QStringLiteral("a"));
        domainActivities::readTaskLinks(reader, f.project, mapping);
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        // The attribute form gives only type and lag: "FS" reads as 2, and the unit becomes 10 as
        // none is written.
        QCOMPARE(links.findSuccessorLink(a, b)->getData().lag(), model::LagInfo(2, 30.0, 10));
        // The nested lag element wins over the attribute: the lag is 2 with unit 12, not 5 with
        // unit 10.
        QCOMPARE(links.findSuccessorLink(b, a)->getData().lag(), model::LagInfo(1, 2.0, 12));
        // The link to "later" is kept aside with its data until its task exists; its unknown type
        // "xx" reads as 0 and does not cause the link to be dropped.
        QCOMPARE(links.getPendingLinks().size(), 1);
        QCOMPARE(links.getPendingLinks().first().lag, model::LagInfo(0, 7.0, 10));
        Task* later = f.add(nullptr, QStringLiteral("later"), 0);
        // Adding the task is followed by an explicit call to resolve; the waiting link then
        // becomes a real one and leaves the pending list.
        f.project.resolvePendingLinks();
        QVERIFY(links.findSuccessorLink(a, later));
        QVERIFY(links.getPendingLinks().isEmpty());
    }
};

VELMAR_TEST(TestTableFiles)
VELMAR_TEST(TestScheduleFiles)
VELMAR_TEST(TestScheduleConfigFiles)

#include "tst_tablefiles.moc"
