#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/task.h>

#include <basic/errorcode.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QtTest>

#include <ctime>
#include <memory>

using domainActivities::Calendar;
using domainActivities::CalendarDay;
using domainActivities::CalendarModel;
using domainActivities::Task;
using domainActivities::TimeSpan;

namespace {

QTime hm(const QString& text)
{
    return QTime::fromString(text, QStringLiteral("hh:mm"));
}

// "08:00-12:00 13:00-17:00".
QString spansText(const CalendarDay& day)
{
    QStringList parts;
    for (const TimeSpan& span : day.getTimeSpans()) {
        parts.append(QStringLiteral("%1-%2").arg(
            span.getFrom().toString(QStringLiteral("hh:mm")), span.getTo().toString(QStringLiteral("hh:mm"))));
    }
    return parts.join(QLatin1Char(' '));
}

void setSpans(CalendarDay& day, const QString& text)
{
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        day.addTimeSpan(TimeSpan(hm(ends.at(0)), hm(ends.at(1))));
    }
}

// The calendars of the arithmetic table: the default week; every day 00:00-00:00; the default
// week with Monday 2026-03-02 off; night shifts 22:00-06:00 on every day; no working time.
std::unique_ptr<Calendar> makeCalendar(const QString& kind)
{
    auto calendar = std::make_unique<Calendar>(QStringLiteral("cal"));
    if (kind == QLatin1String("24h") || kind == QLatin1String("night") || kind == QLatin1String("none")) {
        for (int index = 0; index < 7; ++index) {
            auto* day = new CalendarDay;
            if (kind == QLatin1String("24h"))
                setSpans(*day, QStringLiteral("00:00-00:00"));
            else if (kind == QLatin1String("night"))
                setSpans(*day, QStringLiteral("00:00-06:00 22:00-00:00"));
            calendar->setWeekDay(index, day);
        }
    } else if (kind == QLatin1String("holiday")) {
        auto* day = new CalendarDay;
        day->setDate(QDate(2026, 3, 2));
        calendar->addCalendarDay(day);
    }
    return calendar;
}

QDateTime dt(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Summer time starts on 2026-03-29 at 02:00 and ends on 2026-10-25 at 03:00 here.
    void initTestCase()
    {
        m_oldTimeZone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void cleanupTestCase()
    {
        if (m_oldTimeZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTimeZone);
        tzset();
    }
    void init() { testSupport::resetSingletons(); }

    void spansMergeAndCut_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("span");
        QTest::addColumn<QString>("expected");
        QTest::newRow("adjacent merge") << "08:00-12:00 13:00-17:00" << true << "12:00-13:00"
                                        << "08:00-17:00";
        QTest::newRow("covered span") << "08:00-12:00" << true << "09:00-10:00" << "08:00-12:00";
        QTest::newRow("merge ends at midnight") << "20:00-00:00" << true << "18:00-21:00"
                                                << "18:00-00:00";
        QTest::newRow("empty span ignored") << "08:00-12:00" << true << "10:00-10:00"
                                            << "08:00-12:00";
        QTest::newRow("cut a hole") << "08:00-17:00" << false << "12:00-13:00"
                                    << "08:00-12:00 13:00-17:00";
        QTest::newRow("adjacent only") << "08:00-12:00" << false << "07:00-08:00" << "08:00-12:00";
        QTest::newRow("cut the end") << "08:00-12:00" << false << "11:00-13:00" << "08:00-11:00";
        QTest::newRow("cut the start") << "08:00-12:00" << false << "07:00-09:00" << "09:00-12:00";
        QTest::newRow("cut before midnight") << "20:00-00:00" << false << "22:00-00:00"
                                             << "20:00-22:00";
        QTest::newRow("remove whole") << "08:00-12:00" << false << "07:00-13:00" << "";
    }
    void spansMergeAndCut()
    {
        QFETCH(QString, initial);
        QFETCH(bool, add);
        QFETCH(QString, span);
        QFETCH(QString, expected);
        CalendarDay day;
        setSpans(day, initial);
        const QStringList ends = span.split(QLatin1Char('-'));
        const TimeSpan range(hm(ends.at(0)), hm(ends.at(1)));
        add ? day.addTimeSpan(range) : day.removeTimeSpan(range);
        QCOMPARE(spansText(day), expected);
    }

    void mergedCommentsJoin()
    {
        CalendarDay day;
        TimeSpan morning(hm("08:00"), hm("12:00"));
        morning.setComment(QStringLiteral("early"));
        day.addTimeSpan(morning);
        TimeSpan noon(hm("12:00"), hm("13:00"));
        noon.setComment(QStringLiteral("late"));
        day.addTimeSpan(noon);
        QCOMPARE(day.getTimeSpans().size(), 1);
        QCOMPARE(day.getTimeSpans().first().getComment(), QStringLiteral("late;early"));
        QCOMPARE(TimeSpan(hm("23:00"), hm("00:00")).getMinutes(), 60);
        QCOMPARE(TimeSpan(hm("00:00"), hm("00:00")).getMinutes(), 1440);
    }

    // Kinds of operation: next, prev (amount: the duration in minutes), add (amount in the
    // unit; value: the minutes added), sub (amount: minutes), work (from -> expected in the unit).
    void arithmetic_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<double>("value");
        // Monday 2026-03-02; the Friday before is 2026-02-27.
        QTest::newRow("next at a span end") << "default" << "next" << dt(3, 2, 12) << 0.0 << 0 << dt(3, 2, 12) << 0.0;
        QTest::newRow("next over lunch") << "default" << "next" << dt(3, 2, 12, 30) << 0.0 << 0 << dt(3, 2, 13) << 0.0;
        QTest::newRow("next after Friday") << "default" << "next" << dt(3, 6, 17, 30) << 0.0 << 0 << dt(3, 9, 8) << 0.0;
        QTest::newRow("next on Saturday") << "default" << "next" << dt(3, 7, 10) << 0.0 << 0 << dt(3, 9, 8) << 0.0;
        QTest::newRow("previous for work") << "default" << "prev" << dt(3, 2, 13) << 1.0 << 0 << dt(3, 2, 12) << 0.0;
        QTest::newRow("previous for nothing") << "default" << "prev" << dt(3, 2, 13) << 0.0 << 0 << dt(3, 2, 13) << 0.0;
        QTest::newRow("previous over weekend") << "default" << "prev" << dt(3, 2, 7) << 1.0 << 0 << dt(2, 27, 17) << 0.0;
        QTest::newRow("one day of minutes") << "default" << "add" << dt(3, 2, 8) << 480.0 << 1 << dt(3, 2, 17) << 480.0;
        QTest::newRow("one minute more") << "default" << "add" << dt(3, 2, 8) << 481.0 << 1 << dt(3, 3, 8, 1) << 481.0;
        QTest::newRow("minutes over weekend") << "default" << "add" << dt(3, 6, 16) << 120.0 << 1 << dt(3, 9, 9) << 120.0;
        QTest::newRow("minutes over lunch") << "default" << "add" << dt(3, 2, 12, 30) << 60.0 << 1 << dt(3, 2, 14) << 60.0;
        QTest::newRow("hours") << "default" << "add" << dt(3, 2, 8) << 1.5 << 2 << dt(3, 2, 9, 30) << 90.0;
        QTest::newRow("two days over weekend") << "default" << "add" << dt(3, 6, 8) << 2.0 << 3 << dt(3, 9, 17) << 960.0;
        QTest::newRow("day after hours") << "default" << "add" << dt(3, 2, 17, 30) << 1.0 << 3 << dt(3, 3, 17) << 480.0;
        QTest::newRow("afternoon day") << "default" << "add" << dt(3, 2, 13) << 1.0 << 3 << dt(3, 2, 17) << 240.0;
        QTest::newRow("day and a half") << "default" << "add" << dt(3, 2, 8) << 1.5 << 3 << dt(3, 3, 12) << 720.0;
        QTest::newRow("too little") << "default" << "add" << dt(3, 2, 8) << 0.0005 << 3 << dt(3, 2, 8) << 0.0;
        QTest::newRow("no number") << "default" << "add" << dt(3, 2, 8) << qQNaN() << 1 << dt(3, 2, 8) << 0.0;
        QTest::newRow("subtract an hour") << "default" << "sub" << dt(3, 2, 17) << 60.0 << 0 << dt(3, 2, 16) << 0.0;
        QTest::newRow("subtract over lunch") << "default" << "sub" << dt(3, 2, 17) << 300.0 << 0 << dt(3, 2, 11) << 0.0;
        QTest::newRow("subtract over weekend") << "default" << "sub" << dt(3, 2, 10) << 180.0 << 0 << dt(2, 27, 16) << 0.0;
        QTest::newRow("minutes between") << "default" << "work" << dt(3, 2, 8) << 0.0 << 1 << dt(3, 3, 12) << 720.0;
        QTest::newRow("hours between") << "default" << "work" << dt(3, 2, 8) << 0.0 << 2 << dt(3, 3, 12) << 12.0;
        QTest::newRow("days between") << "default" << "work" << dt(3, 2, 8) << 0.0 << 3 << dt(3, 3, 12) << 1.5;
        QTest::newRow("days from after hours") << "default" << "work" << dt(3, 2, 18) << 0.0 << 3 << dt(3, 3, 12) << 0.5;
        QTest::newRow("24h to midnight") << "24h" << "add" << dt(3, 2, 8) << 960.0 << 1 << dt(3, 3, 0) << 960.0;
        QTest::newRow("24h back a day") << "24h" << "sub" << dt(3, 3, 0) << 1440.0 << 0 << dt(3, 2, 0) << 0.0;
        QTest::newRow("holiday skipped") << "holiday" << "next" << dt(3, 2, 8) << 0.0 << 0 << dt(3, 3, 8) << 0.0;
        QTest::newRow("holiday as start date") << "holiday" << "work" << dt(3, 2, 8) << 0.0 << 3 << dt(3, 4, 12) << 2.5;
        QTest::newRow("holiday between") << "holiday" << "work" << dt(2, 27, 8) << 0.0 << 3 << dt(3, 3, 12) << 1.5;
        QTest::newRow("holiday minutes") << "holiday" << "add" << dt(2, 27, 16) << 120.0 << 1 << dt(3, 3, 9) << 120.0;
        QTest::newRow("night across midnight") << "night" << "add" << dt(3, 2, 23) << 120.0 << 1 << dt(3, 3, 1) << 120.0;
        QTest::newRow("night back across midnight") << "night" << "sub" << dt(3, 3, 1) << 120.0 << 0 << dt(3, 2, 23) << 0.0;
        QTest::newRow("night minutes between") << "night" << "work" << dt(3, 2, 23) << 0.0 << 1 << dt(3, 3, 1) << 120.0;
        QTest::newRow("night next") << "night" << "next" << dt(3, 2, 12) << 0.0 << 0 << dt(3, 2, 22) << 0.0;
        QTest::newRow("spring weekend") << "default" << "add" << dt(3, 27, 16) << 120.0 << 1 << dt(3, 30, 9) << 120.0;
        QTest::newRow("spring week work") << "default" << "work" << dt(3, 27, 8) << 0.0 << 1 << dt(3, 30, 17) << 960.0;
        QTest::newRow("24h before the gap") << "24h" << "add" << dt(3, 28, 22) << 180.0 << 1 << dt(3, 29, 1) << 180.0;
        QTest::newRow("24h into the gap") << "24h" << "add" << dt(3, 29, 0) << 120.0 << 1 << dt(3, 29, 3) << 120.0;
        QTest::newRow("24h after the gap") << "24h" << "add" << dt(3, 29, 0) << 360.0 << 1 << dt(3, 29, 6) << 360.0;
        QTest::newRow("24h autumn") << "24h" << "add" << dt(10, 25, 0) << 180.0 << 1 << dt(10, 25, 3) << 180.0;
        QTest::newRow("no working time") << "none" << "add" << dt(3, 2, 8) << 480.0 << 1 << dt(3, 2, 8) << 0.0;
    }
    void arithmetic()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, operation);
        QFETCH(QDateTime, from);
        QFETCH(double, amount);
        QFETCH(int, unit);
        QFETCH(QDateTime, expected);
        QFETCH(double, value);
        const std::unique_ptr<Calendar> cal = makeCalendar(calendar);
        basic::ErrorCode err;
        if (operation == QLatin1String("next")) {
            QCOMPARE(cal->getNextWorkingTime(err, from), expected);
            QCOMPARE(err.code, 1);
        } else if (operation == QLatin1String("prev")) {
            QCOMPARE(cal->getPreviousWorkingTime(err, from, int(amount)), expected);
            QCOMPARE(err.code, 1);
        } else if (operation == QLatin1String("add")) {
            QDateTime finish;
            QCOMPARE(double(cal->addWorkingTime(from, finish, amount, unit)), value);
            QVERIFY(finish.isValid());
            QCOMPARE(finish, expected);
        } else if (operation == QLatin1String("sub")) {
            QCOMPARE(cal->subtractWorkingMinutes(err, from, int(amount)), expected);
            QCOMPARE(err.code, 0);
        } else {
            QCOMPARE(cal->getWorkingTime(from, expected, unit), value);
        }
    }

    void calendarWithoutWorkingTimeFailsAtOnce()
    {
        const std::unique_ptr<Calendar> cal = makeCalendar(QStringLiteral("none"));
        QVERIFY(!cal->isValid());
        basic::ErrorCode err;
        QCOMPARE(cal->getNextWorkingTime(err, dt(3, 2, 8)), dt(3, 2, 8));
        QCOMPARE(err.code, -1);
        QCOMPARE(err.text, QStringLiteral("Calendar not valid"));
        QCOMPARE(cal->getPreviousWorkingTime(err, dt(3, 2, 8), 1), dt(3, 2, 8));
        QCOMPARE(err.code, -1);
        QCOMPARE(cal->subtractWorkingMinutes(err, dt(3, 2, 8), 60), dt(3, 2, 8));
        QCOMPARE(err.text, QStringLiteral("Calendar not valid"));
        QCOMPARE(cal->subtractWorkingMinutes(err, dt(3, 2, 8), 0), dt(3, 2, 8));
        QCOMPARE(err.text, QStringLiteral("Parameter 'workInMinutes' = 0"));
        // A week of spans too short to hold a minute cannot carry work either.
        auto* blink = new CalendarDay;
        blink->addTimeSpan(TimeSpan(QTime(8, 0), QTime(8, 0, 30)));
        cal->setWeekDay(0, blink);
        QVERIFY(!cal->isValid());
        QDateTime finish;
        QCOMPARE(cal->addWorkingTime(dt(3, 2, 8), finish, 3.0, 3), 0);
    }

    void restrictionsMoveStarts()
    {
        Calendar cal;
        basic::ErrorCode err;
        QCOMPARE(cal.applyStartTime(err, dt(3, 2, 7), hm("09:00")), dt(3, 2, 9));
        QCOMPARE(cal.applyStartTime(err, dt(3, 2, 10), hm("09:00")), dt(3, 3, 9));
        QCOMPARE(err.code, 1);
        // Monday to Wednesday keeps the week; Wednesday to Monday goes to the next one.
        QCOMPARE(cal.applyStartDay(err, dt(3, 2, 10), 3, QTime()), dt(3, 4, 8));
        QCOMPARE(err.code, 1);
        QCOMPARE(cal.applyStartDay(err, dt(3, 4, 10), 1, hm("07:00")), dt(3, 9, 7));
        QCOMPARE(err.code, 0);
    }

    void durationTexts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("days") << 3 << 0 << "1.50 days";
        QTest::newRow("days value") << 3 << 2 << "1.50";
        QTest::newRow("hours") << 2 << 0 << "12.0 h";
        QTest::newRow("minutes") << 1 << 0 << "720 min";
    }
    void durationTexts()
    {
        QFETCH(int, unit);
        QFETCH(int, format);
        QFETCH(QString, text);
        Calendar cal;
        QCOMPARE(cal.getDurationText(dt(3, 2, 8), dt(3, 3, 12), unit, format), text);
        QCOMPARE(domainActivities::getUnitText(7), QStringLiteral("unknown"));
        QCOMPARE(domainActivities::getTaskModeText(2), QStringLiteral("automatically planned"));
    }

private:
    QByteArray m_oldTimeZone;
};

class TestCalendarModels : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void newModelHoldsTheDefaultCalendar()
    {
        CalendarModel model;
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.rowCount(), 1);
        Calendar* standard = model.getDefaultCalendar();
        QCOMPARE(model.getCalendars(), QList<Calendar*> {standard});
        QCOMPARE(standard->getName(), QStringLiteral("... (Default Calendar)"));
        QCOMPARE(standard->getWeekDay(0)->getWorkingMinutes(), 480);
        QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(220, 250, 200));
        QCOMPARE(model.itemData(model.index(0, 0)).value(Qt::UserRole).toString(),
            QStringLiteral("<cal>%1</cal>").arg(standard->getID()));
    }

    void tasksInheritTheirParentsCalendar()
    {
        CalendarModel model;
        Task parent(nullptr, QStringLiteral("p"), QString());
        Task child(&parent, QStringLiteral("c"), QString());
        auto* site = new Calendar(QStringLiteral("site"));
        model.addCalendar(site);
        basic::ErrorCode err;
        model.setTaskCalendar(err, &parent, QStringLiteral("site"));
        QCOMPARE(err.code, 1);
        bool inherited = false;
        QCOMPARE(model.getCalendarForTask(&child, true, &inherited), site);
        QVERIFY(inherited);
        QCOMPARE(model.getCalendarForTask(&child, false, &inherited), model.getDefaultCalendar());
        QVERIFY(!inherited);
        model.setTaskCalendar(err, &child, QStringLiteral("gone"));
        QCOMPARE(err.code, -1);
        QCOMPARE(err.text, QStringLiteral("Could not find Calendar [gone]."));
        parent.removeChild(&child);
    }

    void newDefaultCalendarReplacesTheOld()
    {
        CalendarModel model;
        Task task(nullptr, QStringLiteral("t"), QString());
        model.setTaskCalendar(&task, model.getDefaultCalendar());
        auto* other = new Calendar(QStringLiteral("b"));
        model.addCalendar(new Calendar(QStringLiteral("a")));
        model.setDefaultCalendar(other);
        QCOMPARE(model.getDefaultCalendar(), other);
        QCOMPARE(model.getCalendars().size(), 2);
        QCOMPARE(model.getCalendars().last(), other);
        QVERIFY(model.getAssignment().isEmpty());
        model.clear();
        QCOMPARE(model.getCalendars(), QList<Calendar*> {other});
    }

    void weekGridEditsHours()
    {
        Calendar cal;
        auto* week = cal.getWeekModel();
        QAbstractItemModelTester tester(week);
        QCOMPARE(week->headerData(8, Qt::Vertical).toString(), QStringLiteral(" 08:00 - 09:00 "));
        QCOMPARE(week->headerData(23, Qt::Vertical).toString(), QStringLiteral(" 23:00 - 00:00 "));
        week->setWorking({week->index(23, 0)});
        QCOMPARE(spansText(*cal.getWeekDay(0)), QStringLiteral("08:00-12:00 13:00-17:00 23:00-00:00"));
        QModelIndexList lunch;
        QModelIndexList eleven;
        for (int column = 0; column < 5; ++column) {
            lunch.append(week->index(12, column));
            eleven.append(week->index(11, column));
        }
        week->setNonWorking(lunch);
        QCOMPARE(spansText(*cal.getWeekDay(1)), QStringLiteral("08:00-12:00 13:00-17:00"));
        week->setNonWorking(eleven);
        QCOMPARE(spansText(*cal.getWeekDay(1)), QStringLiteral("08:00-11:00 13:00-17:00"));
        QCOMPARE(week->data(week->index(9, 1), Qt::BackgroundRole).value<QColor>(), QColor(160, 190, 60));
        QCOMPARE(week->data(week->index(9, 6), Qt::BackgroundRole).value<QColor>(), QColor(240, 240, 255));
    }

    void dayGridMakesUserDays()
    {
        Calendar cal;
        auto* day = cal.getDayModel();
        auto* holidays = cal.getHolidayModel();
        QAbstractItemModelTester tester(holidays);
        day->setDate(QDate(2026, 3, 2));
        QCOMPARE(holidays->rowCount(), 0);
        day->setNonWorking({day->index(8, 0), day->index(9, 0)});
        QCOMPARE(holidays->rowCount(), 1);
        QVERIFY(cal.hasUserDefinedDay(int(QDate(2026, 3, 2).toJulianDay())));
        QCOMPARE(day->data(day->index(10, 0), Qt::BackgroundRole).value<QColor>(), QColor(34, 128, 142));
        QCOMPARE(holidays->data(holidays->index(0, 0)).toString(), QStringLiteral("2026-03-02"));
        QCOMPARE(holidays->data(holidays->index(0, 0), Qt::ToolTipRole).toString(),
            QStringLiteral("<html>[10:00-12:00]<br/>[13:00-17:00]</html>"));
        // The week pattern itself is untouched.
        QCOMPARE(spansText(*cal.getWeekDay(0)), QStringLiteral("08:00-12:00 13:00-17:00"));
        QVERIFY(day->setData(day->index(14, 0), QStringLiteral("site visit")));
        QCOMPARE(day->data(day->index(15, 0)).toString(), QStringLiteral("site visit"));
        QVERIFY(!day->setData(day->index(3, 0), QStringLiteral("night")));
        auto* off = new CalendarDay;
        off->setDate(QDate(2026, 3, 3));
        cal.addCalendarDay(off);
        QCOMPARE(holidays->data(holidays->index(1, 0), Qt::ToolTipRole).toString(),
            QStringLiteral("No working hours defined"));
    }

    void calendarsSortByNameIgnoringCase()
    {
        CalendarModel model;
        for (const QString& name : {QStringLiteral("Gamma"), QStringLiteral("beta"), QStringLiteral("Alpha")}) {
            auto* cal = new Calendar;
            cal->setName(name);
            model.addCalendar(cal);
        }
        model.sort(0, Qt::AscendingOrder);
        QStringList names;
        for (const Calendar* cal : model.getCalendars())
            names.append(cal->getName());
        QCOMPARE(names, (QStringList {QStringLiteral("... (Default Calendar)"), QStringLiteral("Alpha"),
                            QStringLiteral("beta"), QStringLiteral("Gamma")}));
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(model.getCalendars().first()->getName(), QStringLiteral("Gamma"));
    }
};

VELMAR_TEST(TestCalendar)
VELMAR_TEST(TestCalendarModels)

#include "tst_calendar.moc"
