/*
 * Loads small automation definitions into a project of 120 walls and 3 slabs, runs them, and
 * checks the text they write to a recording progress. A test either fires an event on the
 * automation project, which decides which runs start, or calls one run directly to read its status
 * as well. Rules of one run share script globals and named lists, so several tests let a last
 * script report what earlier rules left behind. The recorded messages pile up until a test clears
 * them, which matters wherever lines are counted.
 */
#include "propertyfixture.h"

#include <domainBim/automationproject.h>
#include <domainBim/automationrun.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/listapi.h>
#include <domainGeometry3D/geometrymodel.h>
#include <persistence/persistenceautomation.h>

#include <model/contentgate.h>
#include <model/element.h>
#include <model/scripttimelimit.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QtTest>

using domainBim::AutomationProject;
using domainBim::AutomationRun;

namespace {

// A geometry model with 120 walls and 3 slabs, and the automation output recorded.
struct AutomationFixture
{
    // The numbers are part of the expectations: identifiers run from w0 to w119 and from s0 to s2,
    // with names "Wall 0" to "Wall 119" and "Slab 0" to "Slab 2". Changing a count or a prefix
    // breaks results such as 120, w7 and s0s1s2.
    AutomationFixture()
    {
        for (int i = 0; i < 120; ++i)
            fixture.addElement(QStringLiteral("w%1").arg(i), QStringLiteral("Wall %1").arg(i));
        for (int i = 0; i < 3; ++i)
            fixture.addElement(QStringLiteral("s%1").arg(i), QStringLiteral("Slab %1").arg(i));
        automation().setProgress(&progress);
    }

    AutomationProject& automation() { return *fixture.project.getAutomationProject(); }

    // Takes the run elements without a root, since the root is added here. The text goes through a
    // real file and the persistence reader, so the tests cover the parsing too. The path is fixed,
    // so a second call writes to the same file.
    void load(const QByteArray& runs)
    {
        const QString path
            = fixture.folder.writeFile(QStringLiteral("Site.automation/a.automation.xml"),
                "<automation>" + runs + "</automation>");
        domainBim::PersistenceAutomation::readFile(path, automation());
    }

    // The lines written from the first line that contains the text on.
    QStringList linesFrom(const QString& text) const
    {
        // The tail starts at the first match, so callers can address lines relative to it. Without
        // a match the list is empty and value(i) gives an empty string, so a check for an empty
        // line proves something only together with checks for lines that have text.
        for (int i = 0; i < progress.messages.size(); ++i) {
            if (progress.messages.at(i).contains(text))
                return progress.messages.mid(i);
        }
        return QStringList();
    }

    bimTestSupport::PropertyFixture fixture;
    testSupport::RecordingProgress progress;
};

// The element has no script, so each object whose name matches goes into the list: 120 entries.
const QByteArray WallList = "<list name=\"walls\" domain=\"geometry\" pName=\"zrName\" "
                            "pType=\"xs:string\" pattern=\"Wall*\"/>";

} // namespace

class TestAutomationRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, also when the test
    // failed, so global state does not leak into the next one.
    void cleanup() { testSupport::resetSingletons(); }

    void runsStartOnTheirTriggers()
    {
        AutomationFixture fixture;
        // With no run loaded, the event leaves exactly one line. A null model is accepted here.
        fixture.automation().onModelAdded(nullptr);
        QCOMPARE(fixture.progress.messages, QStringList {"No active Automation Runs!"});

        // The three runs differ in why they start or not: "Opened" lacks the trigger, "Added" has
        // it among two separated by a semicolon, and "Off" has it but is switched off below.
        fixture.load("<automationrun name=\"Opened\" trigger=\"onProjectOpened\">"
                     "<src>'opened'</src></automationrun>"
                     "<automationrun name=\"Added\" trigger=\"onModelAdded;onModelRemoved\">"
                     "<src>'added'</src></automationrun>"
                     "<automationrun name=\"Off\" trigger=\"onModelAdded\"><src>'off'</src>"
                     "</automationrun>");
        QCOMPARE(fixture.automation().runCount(), 3);
        // Two active runs remain out of three, which also shows that loaded runs start out active.
        fixture.automation().runAt(2)->setActive(false);
        QCOMPARE(fixture.automation().countActive(), 2);

        fixture.progress.messages.clear();
        fixture.automation().onModelAdded(nullptr);
        // Index 0 is the start line itself and index 1 a blank one. A run whose trigger does not
        // match still gets its heading at index 2, but the next heading follows at once, with no
        // script line between. The inactive run gets a notice in place of a heading.
        const QStringList added = fixture.linesFrom("Start Automation Run");
        QCOMPARE(added.value(1), QString());
        QCOMPARE(added.value(2), QStringLiteral("==== Execute Run 1 / <b>Opened</b> ====="));
        QCOMPARE(added.value(3), QStringLiteral("==== Execute Run 2 / <b>Added</b> ====="));
        QCOMPARE(added.value(4), QStringLiteral("Run script ... "));
        QCOMPARE(added.value(5), QStringLiteral("Result [added]"));
        QCOMPARE(added.mid(6, 3), QStringList({"", "Run <b>Off</b> is not active.", ""}));
        QVERIFY(added.value(10).startsWith("Automation Run finished ["));

        // Every bit of the event must be among the run's triggers; a user request runs all.
        fixture.progress.messages.clear();
        // Neither active run starts, not even "Opened". Note that contains() on a string list
        // compares whole entries, while filter() looks for a part of each entry.
        fixture.automation().onProjectCreated();
        QVERIFY(!fixture.progress.messages.contains("Run script ... "));
        fixture.progress.messages.clear();
        fixture.automation().onUserRequested();
        // The results come from "Opened" and "Added". The request ignores triggers but not the
        // active flag, so "Off" stays out.
        QCOMPARE(fixture.progress.messages.filter("Result [").size(), 2);
    }

    // While the content gate is closed the events wait; a model removed meanwhile takes its
    // waiting events along, and its removal runs nothing.
    void eventsWaitForTheUnlock()
    {
        AutomationFixture fixture;
        // Two runs are needed to tell the cases apart: the first answers to all three events, the
        // second to a removal only, so "Result [removed]" could come from nothing but a removal.
        fixture.load("<automationrun name=\"Events\" "
                     "trigger=\"onModelAdded;onModelUpdated;onModelRemoved\">"
                     "<src>'event'</src></automationrun>"
                     "<automationrun name=\"Removed\" trigger=\"onModelRemoved\">"
                     "<src>'removed'</src></automationrun>");
        // The models are created while the gate is still open. The check below for no results
        // covers this time too, so creating them must not start a run.
        domainBim::DomainGeometry* geometry = fixture.fixture.project.getDomainGeometry();
        model::IModel* kept = geometry->createModel(QStringLiteral("Kept"), true, QString(), "k");
        model::IModel* gone = geometry->createModel(QStringLiteral("Gone"), true, QString(), "g");
        model::ContentGate::lock();
        fixture.automation().onModelAdded(kept);
        fixture.automation().onModelAdded(gone);
        fixture.automation().onModelUpdated(gone);
        fixture.automation().onModelRemoved(gone);
        fixture.automation().onModelUpdated(kept);
        QVERIFY(fixture.progress.messages.filter("Result [").isEmpty());

        model::ContentGate::unlock();
        // Of the five events three concern "Gone": its two waiting events are dropped and its
        // removal is not kept. The added and the updated event of "Kept" remain, which makes two
        // starts and two results.
        QCOMPARE(fixture.progress.messages.filter("Start Automation Run").size(), 2);
        QCOMPARE(fixture.progress.messages.filter("Result [event]").size(), 2);
        QVERIFY(fixture.progress.messages.filter("Result [removed]").isEmpty());
        fixture.progress.messages.clear();
        // The waiting events are delivered once, so a further unlock finds nothing left to run.
        model::ContentGate::unlock();
        QVERIFY(fixture.progress.messages.isEmpty());
    }

    void tableListsTheRuns()
    {
        AutomationFixture fixture;
        AutomationProject& table = fixture.automation();
        // Attached before the load, so that the tester follows the rows being inserted, changed
        // and cleared, and reports a wrong signal or index as a test failure.
        QAbstractItemModelTester tester(&table);
        fixture.load("<automationrun name=\"Both\" target=\"project\" "
                     "trigger=\"onProjectOpened onModelAdded\"><desc>Two events</desc>"
                     "<src>1</src><src>2</src><src>3</src></automationrun>"
                     "<automationrun name=\"Closing\" trigger=\"onProjectClosed\"/>");
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.columnCount(), 6);
        QCOMPARE(table.headerData(2, Qt::Horizontal).toString(), QStringLiteral("# Rules"));
        const auto cell
            = [&](int row, int column) { return table.data(table.index(row, column)).toString(); };
        // The trigger cell is built from the parsed triggers and not copied from the file: the
        // file names onProjectOpened first and separates with a space, the cell puts onModelAdded
        // first and ends each name with a semicolon. The rule count 3 comes from the three src
        // elements.
        QCOMPARE(
            QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5)}),
            QStringList({"true", "Both", " - 3 -", "onModelAdded;onProjectOpened;", "project",
                "Two events"}));
        QCOMPARE(cell(1, 3), QStringLiteral("onProjectClosed;"));
        // A run without a target shows a string of one null character. Its length is 1, so a
        // comparison with an empty string would fail.
        QCOMPARE(cell(1, 4), QString(QChar(0)));

        QSignalSpy changes(&table, &QAbstractItemModel::dataChanged);
        // Only column 0, the active flag, takes a value. Setting it to the value it already has
        // succeeds without a signal; a real change emits dataChanged once and reaches the run.
        QVERIFY(!table.setData(table.index(0, 2), false));
        QVERIFY(table.setData(table.index(0, 0), true));
        QCOMPARE(changes.size(), 0);
        QVERIFY(table.setData(table.index(0, 0), false));
        QCOMPARE(changes.size(), 1);
        QVERIFY(!fixture.automation().runAt(0)->isActive());
        QVERIFY(table.flags(table.index(0, 0)) & Qt::ItemIsEditable);
        QVERIFY(!(table.flags(table.index(0, 1)) & Qt::ItemIsEditable));
        table.clear();
        QCOMPARE(table.rowCount(), 0);
    }

    void setRulesFillTheListsOfOneRun()
    {
        AutomationFixture fixture;
        // The four lists cover the ways a list gets its content. "walls" has no script and takes
        // all matches. "one" matches any name and keeps the object for which the script gives
        // true. "numbers" matches three slabs, but its script gives 1, which does not count as
        // true, so it stays empty. "none" matches nothing.
        fixture.load("<automationrun name=\"Lists\" trigger=\"onUserRequest\">" + WallList
            + "<list name=\"one\" domain=\"geometry\" pName=\"zrName\" pType=\"xs:string\" "
              "pattern=\"*\">velmarThis.name() == 'Wall 7'</list>"
              "<list name=\"numbers\" domain=\"geometry\" pName=\"zrName\" pType=\"xs:string\" "
              "pattern=\"Slab*\">1</list>"
              "<list name=\"none\" domain=\"geometry\" pName=\"zrName\" pType=\"xs:string\" "
              "pattern=\"Door*\"/>"
              "<src>[velmarList.count('walls'), velmarList.count('one'), velmarList.getElement("
              "'one', 0), velmarList.count('numbers'), velmarList.getListNames().join('|'), "
              "velmarList.getElement('walls', -1) === '', velmarList.getElement('walls', 120) "
              "=== '', velmarList.count('nothing')].join(',')</src>"
              "</automationrun>"
              "<automationrun name=\"Other\" trigger=\"onUserRequest\">"
              "<src>velmarList.getListNames().length</src></automationrun>");
        fixture.automation().onUserRequested();
        // Read from left to right: 120 walls, one element in "one", its identifier w7, no element
        // in "numbers", then the names in sorted order, with the empty lists included. Index -1
        // and index 120, one past the last, both give an empty string, and an unknown list counts
        // 0.
        QCOMPARE(fixture.progress.messages.filter("Result [").value(0),
            QStringLiteral("Result [120,1,w7,0,none|numbers|one|walls,true,true,0]"));
        // The other run has lists of its own, and no run keeps its lists.
        QCOMPARE(
            fixture.progress.messages.filter("Result [").value(1), QStringLiteral("Result [0]"));
        QCOMPARE(fixture.automation().runAt(0)->getLists().getListNames(), QStringList());
    }

    // A script that throws fails its rule, and the run names the rule and the reason; the
    // later rules still run.
    void throwingScriptFailsItsRule()
    {
        AutomationFixture fixture;
        fixture.load("<automationrun name=\"Broken\" trigger=\"onUserRequest\">"
                     "<src>var a = 1;\nvar b = 2;\nthrow 'bad value';</src>"
                     "<src>'after'</src></automationrun>");
        AutomationRun* run = fixture.automation().runAt(0);
        int status = 0;
        // Calling the run directly gives access to the status. It stays -1 although the second
        // rule succeeds, so a later success does not hide an earlier failure.
        run->runIfTriggered(status, domainBim::TriggerUserRequest, nullptr, &fixture.progress);
        QCOMPARE(status, -1);
        const QString report = "Uncaught exception at line 3\nIn script [var a = 1;\nvar b = 2;\n"
                               "throw 'bad value';]\nScript value: bad value";
        // The count compares whole entries: the plain report appears once, and the line that
        // starts with "Rule 1" holds it as a part and is not counted.
        QCOMPARE(fixture.progress.messages.count(report), 1);
        QVERIFY(fixture.progress.messages.contains("Rule 1 of run [Broken] failed: " + report));
        QVERIFY(fixture.progress.messages.contains("Result [after]"));
        // Messages number rules from 1, ruleAt() from 0, so this is the second rule. It has no
        // failure text, as the text is kept per rule.
        QCOMPARE(run->ruleAt(1)->failure(), QString());
    }

    // A rule whose script never ends is stopped at the scripts' time limit and fails with the
    // script named; the later rules still run.
    void endlessScriptsFailTheirRule_data()
    {
        // The same endless script is placed in each kind of rule, so that one expected message
        // fits all rows.
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("script") << QByteArray("<src>while (true) {}</src>");
        QTest::newRow("list") << QByteArray("<list name=\"walls\" domain=\"geometry\" "
                                            "pName=\"zrName\" pType=\"xs:string\" "
                                            "pattern=\"Wall*\">while (true) {}</list>");
        QTest::newRow("foreach") << QByteArray("<foreach domain=\"geometry\" pName=\"zrName\" "
                                               "pType=\"xs:string\" pattern=\"Wall*\">"
                                               "while (true) {}</foreach>");
    }

    void endlessScriptsFailTheirRule()
    {
        QFETCH(QByteArray, rule);
        // A low limit, set before the run starts, keeps the endless loops short.
        model::ScriptTimeLimit::setLimit(50);
        AutomationFixture fixture;
        fixture.load("<automationrun name=\"Endless\" trigger=\"onUserRequest\">" + rule
            + "<src>'after'</src></automationrun>");
        AutomationRun* run = fixture.automation().runAt(0);
        int status = 0;
        run->runIfTriggered(status, domainBim::TriggerUserRequest, nullptr, &fixture.progress);
        QCOMPARE(status, -1);
        // The message names the rule and the script but no object, also for the rows that visit
        // walls. If the check fails, all recorded lines are printed.
        QVERIFY2(fixture.progress.messages.contains(
                     "Rule 1 of run [Endless] failed: ERROR: timed out [while (true) {}]"),
            qPrintable(fixture.progress.messages.join('\n')));
        QVERIFY(fixture.progress.messages.contains("Result [after]"));
    }

    // After a rule "velmarThis" names no object any more: the wrapper of the last object is
    // gone, and a later script must not reach it.
    void velmarThisIsResetAfterEachEvaluation()
    {
        AutomationFixture fixture;
        // "names" is assigned without var and so becomes a global that outlives one evaluation and
        // reaches the next rule. The typeof test covers the first slab, when the global does not
        // exist yet. The three slabs add up to s0s1s2.
        fixture.load("<automationrun name=\"Each\" trigger=\"onUserRequest\">"
                     "<foreach domain=\"geometry\" pName=\"zrName\" pType=\"xs:string\" "
                     "pattern=\"Slab*\">names = (typeof names == 'undefined' ? '' : names) + "
                     "velmarThis.ID();</foreach>"
                     "<src>names + ':' + (velmarThis === null)</src></automationrun>");
        fixture.automation().onUserRequested();
        QVERIFY(fixture.progress.messages.contains("OK."));
        QCOMPARE(fixture.progress.messages.filter("Result [").value(0),
            QStringLiteral("Result [s0s1s2:true]"));
    }

    void forEachReportsExceptionsAndMissingDomains()
    {
        AutomationFixture fixture;
        // The first rule finds one object by identifier and throws for it. The second matches
        // nothing, so its script, which reads an undefined name, is not evaluated.
        fixture.load("<automationrun name=\"Each\" trigger=\"onUserRequest\">"
                     "<foreach domain=\"geometry\" pName=\"zrID\" pType=\"xs:ID\" "
                     "pattern=\"s1\">throw 'no';</foreach>"
                     "<foreach domain=\"geometry\" pName=\"zrName\" pType=\"xs:string\" "
                     "pattern=\"Door*\">x</foreach></automationrun>");
        AutomationRun* run = fixture.automation().runAt(0);
        // A rule built in code with no domain set is reported with the domain "unknown". The run
        // takes ownership, and as the rule is appended last, messages call it rule 3.
        auto rule = std::make_unique<domainBim::RuleForEach>();
        rule->setCode(QStringLiteral("1"));
        run->addRule(std::move(rule));
        int status = 0;
        run->runRules(status, &fixture.progress);
        QCOMPARE(status, -1);
        // All three rules start, so neither the exception in the first nor the empty match in the
        // second stops the run.
        QCOMPARE(fixture.progress.messages.filter("Run foreach ... ").size(), 3);
        QVERIFY(fixture.progress.messages.contains(
            "Object [s1][Slab 1] \nUncaught exception at line 1\n: no"));
        QCOMPARE(fixture.progress.messages.count("OK."), 2);
        QVERIFY(fixture.progress.messages.contains(
            "ERROR: Could not get list of domains for [unknown]."));
        QVERIFY(fixture.progress.messages.contains(
            "Rule 3 of run [Each] failed: ERROR: Could not get list of domains for [unknown]."));
    }
};

VELMAR_TEST(TestAutomationRules)

#include "tst_automationrules.moc"
