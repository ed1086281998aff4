/*
 * Checks the HTML text and image that the legend painter makes for one date of a schedule, and its
 * progress calculation. A project fixture is filled with tasks at fixed dates, the painter is
 * built on that project and given a date, and the text is then searched for rows, headings and
 * names. One painter can be moved to several dates in turn. The progress test calls a static
 * function and needs no project.
 */
#include "../domainActivities/schedulefixture.h"

#include <domainActivitiesGui/legendpainter.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainActivities::Task;
using domainActivitiesGL::LegendPainter;

namespace {

// `count` tasks of 2 to 4 March (08:00 to 17:00) below one summary task.
struct LegendSite : ScheduleProjectFixture
{
    explicit LegendSite(int count)
    {
        summary = add(nullptr, QStringLiteral("Shell"), 0, Task::ModeManual);
        summary->setStart(at(3, 2, 8));
        summary->setFinish(at(3, 4, 17));
        for (int i = 0; i < count; ++i) {
            Task* task = add(summary, QStringLiteral("T%1").arg(i), 0, Task::ModeManual);
            task->setStart(at(3, 2, 8));
            task->setFinish(at(3, 4, 17));
        }
    }

    Task* summary = nullptr;
};

} // namespace

class TestLegendPainter : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // Rows of the legend (the summary counts as one) against the row limit of 25.
    void rowLimit_data()
    {
        // The children exclude the summary, so the rows are the smaller of children + 1 and 25: 29
        // children make 30 active tasks, of which 25 are listed and the rest only announced.
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("finishedBeyond");
        QTest::addColumn<bool>("more");
        QTest::newRow("30 active tasks") << 29 << 25 << false << true;
        QTest::newRow("25 rows, the last one ends the traversal") << 24 << 25 << false << false;
        QTest::newRow("25 rows and one task beyond") << 25 << 25 << false << true;
        // The task beyond the limit ended on 1 March, two days before the legend date. It would
        // fill no row, so it must not bring up the note about more tasks either.
        QTest::newRow("25 rows and a finished task beyond") << 24 << 25 << true << false;
    }
    void rowLimit()
    {
        // The date expected in the heading below is written in the German format.
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        QFETCH(int, children);
        QFETCH(bool, finishedBeyond);
        QFETCH(int, rows);
        QFETCH(bool, more);
        LegendSite site(children);
        if (finishedBeyond) {
            Task* done = site.add(nullptr, QStringLiteral("Done"), 0, Task::ModeManual);
            done->setStart(at(3, 1, 8));
            done->setFinish(at(3, 1, 17));
        }
        LegendPainter legend(&site.project);
        legend.setDate(at(3, 3, 9));
        const QString text = legend.legendText();
        QCOMPARE(text.count(QStringLiteral("data:image/png;base64,{")), rows);
        QCOMPARE(text.count(QStringLiteral("... more active tasks")), more ? 1 : 0);
        QVERIFY(text.contains(QStringLiteral("<td><b>Shell</b></td>")));
        QVERIFY(text.contains(QStringLiteral("Calendar Week 10 - 03.03.2026")));
        QVERIFY(!legend.legendImage().isNull());
    }

    void rowsShowOnlyActiveTasksAndEscapeNames()
    {
        LegendSite site(1);
        Task* later = site.add(nullptr, QStringLiteral("<later>"), 0, Task::ModeManual);
        later->setStart(at(3, 5, 8));
        later->setFinish(at(3, 6, 17));
        LegendPainter legend(&site.project);
        // At midnight the second task, which begins at 08:00, would not have started yet. Noon of
        // 5 March lies inside it and after the end of the summary on 4 March.
        legend.setDate(at(3, 5, 0));
        // Midnight is shown as noon without times; both tasks are then outside or inside.
        QCOMPARE(legend.date(), at(3, 5, 12));
        QVERIFY(legend.legendText().contains(QStringLiteral("<td>&lt;later&gt;</td>")));
        QVERIFY(!legend.legendText().contains(QStringLiteral("Shell")));
        // 5 March 09:00 still lies inside the task, so its absence comes from the option alone.
        site.project.options().setDrawTasks(false);
        legend.setDate(at(3, 5, 9));
        QVERIFY(!legend.legendText().contains(QStringLiteral("later")));
    }

    // A summary's own dates need not cover its tasks': tasks below an inactive one still
    // get their rows, in tree order, and a task without both dates gets none.
    void rowsOfActiveTasksBelowInactiveOnes()
    {
        LegendSite site(1);
        Task* late = site.add(site.summary, QStringLiteral("Late"), 0, Task::ModeManual);
        late->setStart(at(3, 3, 8));
        late->setFinish(at(3, 3, 17));
        // Nested below a task that is over by 6 March: the search has to go on beneath an inactive
        // task to reach it.
        Task* later = site.add(late, QStringLiteral("Later"), 0, Task::ModeManual);
        later->setStart(at(3, 6, 8));
        later->setFinish(at(3, 7, 17));
        Task* undated = site.add(site.summary, QStringLiteral("Undated"), 0, Task::ModeManual);
        Task* below = site.add(undated, QStringLiteral("Below"), 0, Task::ModeManual);
        below->setStart(at(3, 6, 8));
        below->setFinish(at(3, 6, 17));
        LegendPainter legend(&site.project);
        legend.setDate(at(3, 6, 9));
        const QString text = legend.legendText();
        QCOMPARE(text.count(QStringLiteral("data:image/png;base64,{")), 2);
        QVERIFY(text.indexOf(QStringLiteral("<td>Later</td>"))
            < text.indexOf(QStringLiteral("<td>Below</td>")));
        QVERIFY(!text.contains(QStringLiteral("Shell")));
        QVERIFY(!text.contains(QStringLiteral("<td>Late</td>")));
        QVERIFY(!text.contains(QStringLiteral("Undated")));
        // The same painter at an earlier date: the summary and its first tasks again.
        legend.setDate(at(3, 3, 9));
        // 3 March 09:00 falls within Shell, T0 and Late, which makes three rows. Late is bold like
        // Shell, as it has a task below it.
        QCOMPARE(legend.legendText().count(QStringLiteral("data:image/png;base64,{")), 3);
        QVERIFY(legend.legendText().contains(QStringLiteral("<td><b>Late</b></td>")));
    }

    void progress_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<double>("percent");
        // Without times a day counts in full once it is reached: 1 January is 1 of 10 days, so 10
        // percent, and 10 January gives 100.
        QTest::newRow("first of ten days") << at(1, 1, 8) << at(1, 10, 17) << at(1, 1, 12) << false << 10.0;
        QTest::newRow("last of ten days") << at(1, 1, 8) << at(1, 10, 17) << at(1, 10, 12) << false << 100.0;
        // With times the working day runs from 08:00 to 17:00. 12:30 is 4.5 of 9 hours, so 9.5 of
        // 10 days are done, which is 95 percent.
        QTest::newRow("half of the last working day") << at(1, 1, 8) << at(1, 10, 17) << at(1, 10, 12, 30) << true << 95.0;
        // Before 08:00 the current day adds nothing: 1 of 2 days is 50 percent.
        QTest::newRow("before eight") << at(1, 1, 8) << at(1, 2, 17) << at(1, 2, 7) << true << 50.0;
    }
    void progress()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        QFETCH(QDateTime, date);
        QFETCH(bool, withTime);
        QFETCH(double, percent);
        QCOMPARE(LegendPainter::progressPercent(start, finish, date, withTime), percent);
    }
};

VELMAR_TEST(TestLegendPainter)

#include "tst_legendpainter.moc"
