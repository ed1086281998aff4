/*
 * Checks the 4D side of the project's script API against a small dated schedule: which tasks a
 * date or period selects, the project span and task colours, the options map, and the simulation
 * date. Each test function builds its own schedule, calls the API object held with it and compares
 * the answers. The simulation test plugs a recording panel into the project's activities domain,
 * since the API keeps no date when no panel is set.
 */
#include "../../bim/scriptharness.h"

#include <projectapi/projectapi.h>

#include <domainActivities/activityprojectoptions.h>
#include <domainActivities/isimulationpanel.h>
#include <domainBim/domains.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

QDateTime march(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// The script project's schedule with dates: t1 "Walls" (linked) from 1 March 08:00 to 10 March
// 17:00, t2 "Roof" (linked) 11 to 12 March, t3 "Paint" (unlinked) 5 to 6 March, and t4 "Clean"
// without a finish.
struct DatedSchedule : bimTestSupport::ScriptProject
{
    DatedSchedule()
    {
        bimTestSupport::ScriptFixture& f = fixture;
        t3 = f.activities->createTask(f.schedule->getRootTask(), QStringLiteral("t3"), QStringLiteral("Paint"));
        t4 = f.activities->createTask(f.schedule->getRootTask(), QStringLiteral("t4"), QStringLiteral("Clean"));
        date(f.t1, march(1, 8), march(10, 17));
        date(f.t2, march(11, 8), march(12, 17));
        date(t3, march(5, 8), march(6, 17));
        date(t4, march(5, 8), QDateTime());
    }
    // A null finish is allowed and marks a task that never ends; t4 uses it to show that such a
    // task stays out of the lists, although its start has passed.
    static void date(domainActivities::Task* task, const QDateTime& start, const QDateTime& finish)
    {
        task->setMode(domainActivities::Task::ModeManual);
        task->setStart(start);
        task->setFinish(finish);
    }

    domainActivities::Task* t3 = nullptr;
    domainActivities::Task* t4 = nullptr;
    // Built after the base, so the project it points to already exists, and destroyed before it.
    velmarCore::ProjectAPI api {&project};
};

// Records what the API asks of the schedule panel; a date it is given may set the date again
// through the API, as a script reacting to the date signal would.
class RecordingPanel : public domainActivities::ISimulationPanel
{
public:
    void switchSimulation(bool on) override { active = on; }
    bool isSimulationActive() const override { return active; }
    QDateTime currentDate() const override { return date; }
    // The date is stored before the nested call, so a refused nested date leaves the outer one in
    // place. If the API passed the nested date on, this method would be entered again with one day
    // more each time, without end.
    void setCurrentDateTime(const QDateTime& dt) override
    {
        date = dt;
        if (api)
            nestedAnswer = api->set4dDateTime(dt.addDays(1));
    }

    bool active = false;
    QDateTime date;
    velmarCore::ProjectAPI* api = nullptr;
    // Starts as true, so a false proves that the nested call ran and was refused.
    bool nestedAnswer = true;
};

} // namespace

class TestProjectApi4d : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void taskLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<bool>("linkedOnly");
        QTest::addColumn<QStringList>("ids");
        const QDateTime none;
        // This row and the next pin both ends of a task as inclusive: t1 is active at 08:00 on 1
        // March and still at 17:00 on 10 March. One second after that it counts as finished.
        QTest::newRow("active at its start instant") << "active" << march(1, 8) << none << false << QStringList {"t1"};
        QTest::newRow("active at its finish instant") << "active" << march(10, 17) << none << false << QStringList {"t1"};
        QTest::newRow("finished one second later") << "finished" << march(10, 17, 0, 1) << none << false << QStringList {"t1", "t3"};
        // At noon on 5 March t1 and t3 are both running. t4 began at 08:00 too, but has no finish
        // and is left out.
        QTest::newRow("active, every task") << "active" << march(5, 12) << none << false << QStringList {"t1", "t3"};
        QTest::newRow("active, linked tasks only") << "active" << march(5, 12) << none << true << QStringList {"t1"};
        QTest::newRow("prospective, no undated task") << "prospective" << march(5, 12) << none << false << QStringList {"t2"};
        // The period begins at t1's finish instant and ends at t2's start instant; sharing a
        // single instant is enough to be listed.
        QTest::newRow("period touching both ends") << "interval" << march(10, 17) << march(11, 8) << false << QStringList {"t1", "t2"};
        // The hour lies after t3 and before t2 but wholly inside t1, so a task is found even when
        // neither of its own ends falls in the period.
        QTest::newRow("period between tasks") << "interval" << march(7, 8) << march(7, 9) << false << QStringList {"t1"};
    }
    void taskLists()
    {
        QFETCH(QString, list);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(bool, linkedOnly);
        QFETCH(QStringList, ids);
        DatedSchedule s;
        // Blue differs from the red that the default style gives a running task, so a query that
        // left its own colour behind would show up in the last comparison.
        s.fixture.t1->setStateColor(Qt::blue);
        QStringList answer;
        if (list == QLatin1String("active"))
            answer = s.api.get4dActiveTaskList(from, linkedOnly);
        else if (list == QLatin1String("finished"))
            answer = s.api.get4dFinishedTaskList(from, linkedOnly);
        else if (list == QLatin1String("prospective"))
            answer = s.api.get4dProspectiveTaskList(from, linkedOnly);
        else
            answer = s.api.get4dActiveTaskListByInterval(from, to, linkedOnly);
        QCOMPARE(answer, ids);
        // Asking does not disturb the rows a running simulation tinted.
        QCOMPARE(s.fixture.t1->getStateColor(), QColor(Qt::blue));
    }

    void spanAndColours()
    {
        DatedSchedule s;
        // The span runs from the earliest start, t1's, to the latest finish, t2's.
        QCOMPARE(s.api.get4dProjectStart(), march(1, 8));
        QCOMPARE(s.api.get4dProjectFinish(), march(12, 17));
        // The default style colours running tasks red and shows no colour before the start.
        QCOMPARE(s.api.get4dTaskColor(QStringLiteral("t1"), march(2, 8)), QStringLiteral("#ff0000"));
        // t2 starts on 11 March and has no colour on 2 March, so the third argument comes back.
        // Without that argument, an id that yields no colour gives "#000".
        QCOMPARE(s.api.get4dTaskColor(QStringLiteral("t2"), march(2, 8), QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(s.api.get4dTaskColor(QStringLiteral("w1"), march(2, 8)), QStringLiteral("#000"));
        QCOMPARE(s.api.get4dTaskColor(QStringLiteral("nothing"), march(2, 8)), QStringLiteral("#000"));
    }

    void optionsTakeOnlyTheirKeys()
    {
        DatedSchedule s;
        domainActivities::ActivityProjectOptions& options = s.fixture.activities->options();
        QSignalSpy changed(&options, &domainActivities::ActivityProjectOptions::changed);
        const QVariantMap before = s.api.get4dOptions();
        QCOMPARE(before.size(), 10);
        QCOMPARE(before.value(QStringLiteral("legendMaxRows")).toInt(), 25);
        s.api.set4dOptions({{QStringLiteral("legendMaxRows"), 7}});
        QCOMPARE(changed.size(), 1);
        QVariantMap expected = before;
        expected.insert(QStringLiteral("legendMaxRows"), 7);
        QCOMPARE(s.api.get4dOptions(), expected);
        // The first key lacks the final s of legendMaxRows. The signal count stays at 1, so this
        // call neither changes an option nor reports a change.
        s.api.set4dOptions({{QStringLiteral("legendMaxRow"), 9}, {QStringLiteral("drawLegend"), true}});
        QCOMPARE(changed.size(), 1);
        // Script values may arrive as text: "0.5" is stored as the number 0.5.
        s.api.set4dOptions({{QStringLiteral("simulationStep"), QStringLiteral("0.5")},
            {QStringLiteral("animationName"), QStringLiteral("Orbit")}});
        QCOMPARE(options.getSimulationStep(), 0.5);
        QCOMPARE(options.getAnimationName(), QStringLiteral("Orbit"));
    }

    void simulationGoesThroughThePanel()
    {
        DatedSchedule s;
        // Without a panel a date is accepted but kept nowhere: the simulation stays inactive and
        // the date read back is null.
        QVERIFY(s.api.set4dDateTime(march(3, 8)));
        QVERIFY(!s.api.get4dIsActive());
        QVERIFY(s.api.get4dDateTime().isNull());
        s.api.set4dIsActive(true);

        RecordingPanel panel;
        domainBim::DomainActivities* domain = s.project.getDomainActivities();
        domain->setSimulationPanel(&panel);
        s.api.set4dIsActive(true);
        QVERIFY(s.api.get4dIsActive());
        QVERIFY(s.api.set4dDateTime(march(3, 8)));
        QCOMPARE(s.api.get4dDateTime(), march(3, 8));
        // A date set again from inside the reaction to a date is refused.
        panel.api = &s.api;
        // The panel stores 4 March and asks for 5 March from inside that call. The inner call
        // returns false, the outer one true, and 4 March remains.
        QVERIFY(s.api.set4dDateTime(march(4, 8)));
        QVERIFY(!panel.nestedAnswer);
        QCOMPARE(s.api.get4dDateTime(), march(4, 8));
        s.api.set4dIsActive(false);
        QVERIFY(!panel.active);
        // The panel is a local declared after s and is destroyed first, so the domain must drop
        // its pointer before the function ends.
        domain->setSimulationPanel(nullptr);
        QVERIFY(!s.api.getBsPlanUnderlayActive());
    }
};

VELMAR_TEST(TestProjectApi4d)

#include "tst_projectapi4d.moc"
