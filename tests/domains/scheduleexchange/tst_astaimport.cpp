#include "exchangefixture.h"

#include <datamodelAstaPP/dataastapp.h>
#include <datamodelMpx/datampx.h>
#include <datamodelZri/zriactivitysectionreader.h>
#include <domainActivities/schedulefile.h>
#include <schedulingStandIn/planxmlreader.h>
#include <schedulingStandIn/standinprogram.h>

#include <basic/errorcode.h>
#include <basic/nesting.h>
#include <basicGui/promptservice.h>

#include <model/objectinfomodel.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <optional>

using domainActivities::ActivityProject;
using domainActivities::Task;
using domainActivities::TaskModel;
using schedulingStandIn::StandInProgram;

namespace {

// What both imports of one plan must agree on: the tasks with their place, dates and
// durations, the links with their lags in minutes, the working week and the dated days.
QStringList shapeOf(
    ActivityProject& project, TaskModel* model, const domainActivities::Calendar* calendar)
{
    // The caller passes the calendar because the two imports are asked for it at different tasks.
    // Task numbers, modes and baselines, which describe() lists, are left out here.
    QStringList lines;
    // Same walk as in describe(): parents before children, siblings in their order.
    QList<Task*> open {model->getRootTask()};
    while (!open.isEmpty()) {
        Task* task = open.takeFirst();
        const QList<Task*> children = task->getChildTasks();
        for (int i = children.size() - 1; i >= 0; --i)
            open.prepend(children.at(i));
        if (task == model->getRootTask())
            continue;
        lines << QStringList {task->getID(), task->getName(),
            task->getParentTask() == model->getRootTask() ? QStringLiteral("root")
                                                          : task->getParentTask()->getID(),
            scheduleExchangeTest::iso(task->getStart()),
            scheduleExchangeTest::iso(task->getFinish()), QString::number(task->getDuration()),
            scheduleExchangeTest::iso(task->getActualStart()),
            QString::number(task->getActualDuration())}
                     .join(QLatin1Char('|'));
    }
    QStringList links;
    // The link table is taken whole, without asking which model a link belongs to, so the project
    // must hold no other import.
    for (const auto& record : project.getTaskRelation().getTaskLinks()) {
        basic::ErrorCode error;
        // Link type and length are written apart, and the length in minutes makes a lag given in
        // days comparable with one given in hours.
        links << record.predecessorId + QStringLiteral(" > ") + record.successorId
                + QLatin1Char(' ') + QString::number(record.lag.type) + QLatin1Char(' ')
                + QString::number(record.lag.valueInUnit(error, model::LagInfo::UnitMinutes));
    }
    std::sort(links.begin(), links.end());
    lines << links;
    // A missing calendar gets a line of its own, so it shows up as a difference when only one of
    // the imports has one.
    if (!calendar)
        return lines << QStringLiteral("<no calendar>");
    for (const domainActivities::CalendarDay* day : calendar->getWeekDays()) {
        QStringList spans;
        for (const auto& span : day->getTimeSpans())
            spans << span.getFrom().toString(QStringLiteral("HH:mm")) + QLatin1Char('-')
                    + span.getTo().toString(QStringLiteral("HH:mm"));
        lines << QStringLiteral("week ") + spans.join(QLatin1Char(' '));
    }
    // The day's comment stays out: only the date and the minutes of work have to agree, and 0
    // minutes means a day off.
    for (const domainActivities::CalendarDay* day : calendar->getUserDefinedDays())
        lines << day->getDate().toString(Qt::ISODate) + QStringLiteral(" working minutes ")
                + QString::number(day->getWorkingMinutes());
    return lines;
}

// One import with everything it needs. The imported model belongs to this object, which deletes
// it, so a test must not delete it or leave it in another owner's hands.
struct AstaImport
{
    // The prompt service is global: from here on dialogs are answered from `prompts`. Two
    // AstaImport objects alive at once would disturb each other, as the later one takes the
    // dialogs over and the first to go removes the service for both.
    AstaImport() { basicGui::setPromptService(&prompts); }
    ~AstaImport()
    {
        // The service is taken out first, since the global pointer would otherwise outlive
        // `prompts`. The links go before the model whose tasks they name, and deleting a null
        // model is harmless when the import never made one.
        basicGui::setPromptService(nullptr);
        activities.getTaskRelation().clear();
        delete factory.model;
    }
    // Returns the reader's code: 1 for a finished import, a negative number for a failure. The
    // model name is the file name without its folder, which keeps the temporary folder's path out
    // of it.
    int run(const QString& path)
    {
        factory.options.modelName = QFileInfo(path).fileName();
        return reader.importFile(&factory, path, &progress, {});
    }
    // Every line the import wrote.
    QString allText() const
    {
        // Messages, statuses and errors are joined, so one search covers all three kinds of
        // output.
        return (progress.messages + progress.statuses + progress.errors).join(QLatin1Char('\n'));
    }

    // Declared before the factory, which holds its address, so the project is built first and
    // destroyed after it.
    ActivityProject activities {nullptr};
    datamodelAstaPP::Factory factory {&activities};
    datamodelAstaPP::DataAstaPP reader;
    testSupport::RecordingProgress progress;
    testSupport::ScriptedPrompts prompts;
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the test
// of the same name, which then runs once for each row.
class TestAstaImport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so nothing left in the singletons carries over.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The plan read through the program's bars, tasks, links and calendar equals its reading
    // as an exchange file; the holiday from one midnight to a later one is two days off.
    void importEqualsXmlImport()
    {
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("plan.xml"), scheduleExchangeTest::samplePlan());
        ActivityProject xmlProject(nullptr);
        datamodelMpx::DataMpx xml(&xmlProject);
        QCOMPARE(xml.importFile(path, nullptr), 1);
        // The shape is kept as text because the model it describes is deleted just below.
        const QStringList expected = shapeOf(xmlProject, xml.model,
            xmlProject.getCalendarModel().getAssignment().value(xml.model->getRootTask()));
        xmlProject.getTaskRelation().clear();
        delete xml.model;

        // It has to exist before run(), as the import finds no program to talk to otherwise.
        StandInProgram program;
        AstaImport import;
        QCOMPARE(import.run(path), 1);
        TaskModel* model = import.factory.model;
        Task* walls
            = dynamic_cast<Task*>(model->getRepository()->getObject(QStringLiteral("plan::2")));
        QVERIFY(walls);
        // Here the calendar is looked up at the Walls task, whereas the XML import has it at the
        // root. Checking it for null keeps shapeOf() from turning a missing calendar into a mere
        // line.
        const domainActivities::Calendar* calendar
            = import.activities.getCalendarModel().getAssignment().value(walls);
        QVERIFY(calendar);
        const QStringList shape = shapeOf(import.activities, model, calendar);
        QVERIFY2(shape == expected, qPrintable(shape.join("\n") + "\n---\n" + expected.join("\n")));
        // Guards the expectation itself: if both imports lost the second day of the holiday, their
        // shapes would still match.
        QVERIFY(expected.contains(QStringLiteral("2024-12-25 working minutes 0")));
        // The kind of a task is no part of shapeOf(), so it is checked by itself: the summary task
        // Shell comes in as a bar.
        const model::IProperty* type = model->getRepository()->getProperty(
            QStringLiteral("plan::1"), QStringLiteral("TaskType"), 2);
        QCOMPARE(type ? type->getValue().toString() : QString(), QStringLiteral("Bar"));
        QCOMPARE(program.applicationCalls.last(), QStringLiteral("Quit()"));
        QCOMPARE(program.liveApplications, 0);
    }

    // Tasks measure their work in units of their own: each shows its own unit, whichever task
    // was read last, and the saved schedule keeps each unit with its value.
    void eachTaskKeepsItsWorkUnit()
    {
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("plan.xml"), scheduleExchangeTest::samplePlan());
        schedulingStandIn::Plan source;
        QVERIFY(schedulingStandIn::PlanXmlReader().read(path, source));
        StandInProgram program;
        schedulingStandIn::AstaPlan plan = schedulingStandIn::AstaPlan::fromPlan(source);
        // Both ids are checked first because operator[] would quietly add an empty task for an
        // unknown one.
        QVERIFY(plan.taskById.contains(2) && plan.taskById.contains(3));
        plan.taskById[2].fields
            = {{QStringLiteral("Work"), 12.0}, {QStringLiteral("WorkUnit"), "days"}};
        plan.taskById[3].fields
            = {{QStringLiteral("Work"), 40.0}, {QStringLiteral("WorkUnit"), "m3"}};
        // The plan is stored as a copy, so the fields are set before this line, and the import has
        // to run after it.
        program.astaFiles.insert(path, plan);
        AstaImport import;
        QCOMPARE(import.run(path), 1);
        // Gives value and unit as one text, and an empty text when the task has no such property,
        // so that a missing value fails the comparison instead of crashing.
        const auto workOf = [](TaskModel* model, const QString& id) {
            const model::IProperty* work = model->getRepository()->getProperty(
                id, QStringLiteral("Work"), model::DataTypeDouble);
            return work ? work->toString() + QLatin1Char(' ') + work->getUnit() : QString();
        };
        TaskModel* model = import.factory.model;
        QCOMPARE(workOf(model, QStringLiteral("plan::2")), QStringLiteral("12 days"));
        QCOMPARE(workOf(model, QStringLiteral("plan::3")), QStringLiteral("40 m3"));

        // The object-info panel and the property table show each value with its own unit;
        // shown together, values in different units are different values.
        const auto taskOf = [model](const QString& id) {
            return dynamic_cast<Task*>(model->getRepository()->getObject(id));
        };
        Task* walls = taskOf(QStringLiteral("plan::2"));
        Task* earth = taskOf(QStringLiteral("plan::3"));
        QVERIFY(walls && earth);
        // The model is part of the project only while the two views are built. It is taken out
        // again below, as AstaImport deletes it.
        model::ObjectInfoModel info;
        info.setProject(&import.activities);
        import.activities.addModel(model);
        // Returns the panel's and the table's HTML for the same tasks, so each loop below holds
        // both views to one expectation.
        const auto shown = [&](const QList<model::Element*>& tasks) {
            QList<model::IContainerObject*> nodes;
            for (model::Element* task : tasks)
                nodes << task;
            return QStringList {info.buildInfoHtml(nodes, QStringLiteral("A"), QStringLiteral("B")),
                import.activities.getPropertiesHtml(
                    tasks, 10, false, QString(), true, false, false)};
        };
        for (const QString& html : shown({walls}))
            QVERIFY2(html.contains(QStringLiteral(">12.0000 [days]</td>")), qPrintable(html));
        for (const QString& html : shown({earth}))
            QVERIFY2(html.contains(QStringLiteral(">40.0000 [m3]</td>")), qPrintable(html));
        // With both tasks chosen, the row lists both values, each with its own unit, and has no
        // common unit behind the bracket.
        for (const QString& html : shown({walls, earth})) {
            QVERIFY2(html.contains(QStringLiteral("<td>Work</td><td>[12.000 days/40.000 m3]</td>")),
                qPrintable(html));
        }
        import.activities.removeModel(model);

        // Writing the model and reading it back shows that the units are saved with the values and
        // don't just live in this model.
        QByteArray bytes;
        QXmlStreamWriter writer(&bytes);
        QVERIFY(domainActivities::writeTaskModelXml(model, writer, nullptr));
        const QString saved = folder.writeFile(QStringLiteral("plan.zri"), bytes);
        ActivityProject reopened(nullptr);
        // The project is given to the reader, but the model returned is owned here. It is declared
        // after `reopened` and therefore destroyed before it.
        std::unique_ptr<TaskModel> read(
            datamodelZri::ZriActivitySectionReader().importScheduleFile(saved, &reopened, nullptr));
        QVERIFY(read);
        QCOMPARE(workOf(read.get(), QStringLiteral("plan::2")), QStringLiteral("12 days"));
        QCOMPARE(workOf(read.get(), QStringLiteral("plan::3")), QStringLiteral("40 m3"));
        // Cleared while the model still exists, in the same order as in AstaImport's destructor.
        reopened.getTaskRelation().clear();
    }

    // A protected file: the dialog comes back while the program refuses the login; neither
    // the given nor the typed passwords show in any line of the import.
    void loginUntilTheFileOpens_data()
    {
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("second login opens") << false;
        QTest::newRow("login cancelled") << true;
    }

    void loginUntilTheFileOpens()
    {
        QFETCH(bool, giveUp);
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("plan.xml"), scheduleExchangeTest::samplePlan());
        StandInProgram program;
        program.logins.insert(path, qMakePair(QStringLiteral("anna"), QStringLiteral("s3cret-pw")));
        AstaImport import;
        import.reader.setLogin(QStringLiteral("anna"), QStringLiteral("old-pw"));
        import.prompts.enqueue(
            QVariantMap {{QStringLiteral("lineEditUserName"), QStringLiteral("anna")},
                {QStringLiteral("lineEditPassword"), QStringLiteral("typo-pw")},
                { QStringLiteral("pushButtonLogin"),
                    true }});
        // A plain false cancels the dialog; a map fills its fields and presses the login button.
        if (giveUp)
            import.prompts.enqueue(false);
        else
            import.prompts.enqueue(
                QVariantMap {{QStringLiteral("lineEditUserName"), QStringLiteral("anna")},
                    {QStringLiteral("lineEditPassword"), QStringLiteral("s3cret-pw")},
                    { QStringLiteral("pushButtonLogin"),
                        true }});
        const int result = import.run(path);
        QCOMPARE(result, giveUp ? -4 : 1);
        // No answer left over and no prompt without one: together they show that the dialog came
        // up exactly twice.
        QCOMPARE(import.prompts.pendingAnswers(), 0);
        QCOMPARE(import.prompts.unexpectedPrompts(), 0);
        // One attempt with the given login, one with the mistyped one and, unless the user gives
        // up, one that succeeds.
        QCOMPARE(program.loginAttempts.size(), giveUp ? 2 : 3);
        // All the passwords in this test end in "-pw", so a single search finds any of them.
        QVERIFY(!import.allText().contains(QStringLiteral("-pw")));
        QCOMPARE(program.liveApplications, 0);
        QVERIFY(program.applicationCalls.contains(QStringLiteral("Quit()")));
        if (giveUp)
            QVERIFY(import.progress.messages.contains(QStringLiteral("Could not open file!")));
    }

    // Bars and tasks nest no deeper than the limit: a plan of one task per outline level, each
    // in the child bar of the one before, imports to the limit and is refused one level past
    // it, as is a summary task whose child bar holds it again, which nests without end; tasks
    // below each other through their bars' parents are held to the limit too.
    void nestingPastTheLimitIsRefused_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("result");
        // The rows sit on both sides of the border. An outline may have limit + 1 levels and a
        // chain of parents only limit, so a change in how levels are counted breaks one row of a
        // pair.
        const int limit = basic::maximumNestingDepth;
        QTest::newRow("outline at the limit") << "outline" << limit + 1 << 1;
        QTest::newRow("outline past the limit") << "outline" << limit + 2 << -5;
        // One level is enough, because the task's child bar is the very bar that holds it.
        QTest::newRow("bar inside its own summary task") << "own summary" << 1 << -5;
        QTest::newRow("parents at the limit") << "parents" << limit << 1;
        QTest::newRow("parents past the limit") << "parents" << limit + 1 << -5;
    }
    void nestingPastTheLimitIsRefused()
    {
        QFETCH(QString, shape);
        QFETCH(int, levels);
        QFETCH(int, result);
        QByteArray xml = "<Project><Tasks>";
        // The shape is part of the loop condition, so other shapes get a plan without tasks. Each
        // %1 is replaced by the same number: level 2 gives UID 2, outline level 2 and the name t2.
        for (int level = 1; shape == QLatin1String("outline") && level <= levels; ++level)
            xml += QStringLiteral("<Task><UID>%1</UID><OutlineLevel>%1</OutlineLevel>"
                                  "<Name>t%1</Name></Task>")
                       .arg(level)
                       .toUtf8();
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("plan.xml"), xml + "</Tasks></Project>");
        StandInProgram program;
        if (shape != QLatin1String("outline")) {
            // One bar per task; the summary task's child bar is its own bar, or each bar's
            // parent is the task of the bar before.
            schedulingStandIn::AstaPlan plan;
            for (int id = 1; id <= levels; ++id) {
                schedulingStandIn::AstaTask task;
                task.id = id;
                schedulingStandIn::AstaBar bar;
                // Bar ids start above 10000, so they can't meet a task id while there are at most
                // 10000 levels.
                bar.id = 10000 + id;
                bar.tasks = {id};
                if (shape == QLatin1String("own summary")) {
                    task.objectType = 15000;
                    task.childBars = {bar.id};
                } else {
                    // The task of the bar before; the first bar gets 0, which stands for no
                    // parent.
                    bar.parent = id - 1;
                }
                plan.taskById.insert(task.id, task);
                plan.barById.insert(bar.id, bar);
                // Every bar is listed in the plan itself, so in the "parents" rows the depth comes
                // from the parent ids alone.
                plan.bars << bar.id;
            }
            program.astaFiles.insert(path, plan);
        }
        AstaImport import;
        QCOMPARE(import.run(path), result);
        // A refusal reports the nesting error once and nothing else; an import at the limit
        // reports no error.
        QCOMPARE(import.progress.errors,
            result < 0 ? QStringList {basic::nestingDepthError()} : QStringList());
        // A refused plan must not leave the program running either.
        QCOMPARE(program.liveApplications, 0);
        QCOMPARE(program.applicationCalls.last(), QStringLiteral("Quit()"));
    }

    // A bar whose parent is one of its own tasks loops: the loop is cut at the top level with
    // one warning, and every task stays in the tree.
    void loopingParentsAreCutAtTheTopLevel()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("plan.pp"), "plan");
        StandInProgram program;
        schedulingStandIn::AstaPlan plan;
        for (int id : {1, 2}) {
            schedulingStandIn::AstaTask task;
            task.id = id;
            task.name = QStringLiteral("t%1").arg(id);
            plan.taskById.insert(id, task);
        }
        schedulingStandIn::AstaBar bar;
        // Bar 10 holds tasks 1 and 2 and names task 2 as its parent, so 2 lies below 10 and 10
        // below 2.
        bar.id = 10;
        bar.tasks = {1, 2};
        bar.parent = 2;
        plan.barById.insert(bar.id, bar);
        plan.bars = {bar.id};
        program.astaFiles.insert(path, plan);
        AstaImport import;
        QCOMPARE(import.run(path), 1);
        TaskModel* model = import.factory.model;
        const auto parentOf = [model](const QString& id) {
            const auto* task = dynamic_cast<Task*>(model->getRepository()->getObject(id));
            return task ? task->getParentTask() : nullptr;
        };
        Task* barTask
            = dynamic_cast<Task*>(model->getRepository()->getObject(QStringLiteral("plan::10")));
        Task* second
            = dynamic_cast<Task*>(model->getRepository()->getObject(QStringLiteral("plan::2")));
        QVERIFY(barTask && second);
        // The cut is made at task 2, which moves to the root; the rest of the loop stays as it
        // was, giving root, 2, 10, 1 from top to bottom.
        QCOMPARE(second->getParentTask(), model->getRootTask());
        QCOMPARE(parentOf(QStringLiteral("plan::10")), second);
        QCOMPARE(parentOf(QStringLiteral("plan::1")), barTask);
        // Two tasks form the loop, but the warning counts only the one that was moved.
        QCOMPARE(import.progress.messages.filter(QStringLiteral("WARNING")),
            QStringList {"WARNING: 1 task(s) whose parents loop were put at the top level."});
    }

    void programNotAvailable()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("plan.pp"), "plan");
        // No StandInProgram is created in this test, so there is nothing to connect to.
        AstaImport import;
        QCOMPARE(import.run(path), -4);
        QVERIFY(import.progress.messages.contains(
            QStringLiteral("Could not get the Asta PP application project object...")));
        // A missing file has its own code although the program is missing too, so the file is
        // checked first.
        QCOMPARE(import.run(folder.filePath(QStringLiteral("gone.pp"))), -2);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a source file: the
// generated code has to see the class.
VELMAR_TEST(TestAstaImport)
#include "tst_astaimport.moc"
