/*
 * Runs check and clash scripts and compares the status, the script error mark and the progress
 * texts they leave. A rule script sees the check result as velmarResult and the checked object as
 * velmarThis; a QA post-process script sees the result as velmarThis and the object as
 * velmarChecked; a clash script gets the item as velmarThis with velmarLeft and velmarRight. Code
 * 1 stands for success, -1 for a failed or refused run. The QA classes put a script's error text
 * into the status and the progress, the clash class into the progress alone.
 */
#include "scriptharness.h"
#include "testbimproject.h"

#include <domainBim/domains.h>
#include <domainBim/postprocesscd.h>
#include <domainBim/postprocessqa.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainGeometry3D/surface.h>
#include <domainQA/checkelements.h>
#include <model/property.h>
#include <model/scripttimelimit.h>

#include <basic/errorcode.h>
#include <basic/platform.h>

#include <model/contentgate.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBim::PostProcessCD;
using domainBim::PostProcessQA;
using domainBim::RuleEvaluatorQA;
using domainQA::CheckBaseElement;
using domainQA::ObjectCheckResult;

namespace {

using Reports = testSupport::RecordingProgress;

// A check result "R1" about the element "E1" named "Wall", or about nothing.
struct CheckedResult
{
    // With false the result knows the identifier "E1" but has no object behind it, which is the
    // state the tests for the number zero need.
    explicit CheckedResult(bool withElement = true)
        : element(nullptr, QStringLiteral("E1"), QStringLiteral("Wall"))
        , result(nullptr, QStringLiteral("R1"), QStringLiteral("Result"))
    {
        if (withElement)
            result.setCheckedElement(&element);
        else
            result.setCheckedElementId(QStringLiteral("E1"));
    }

    // Declared before the result, so it is constructed first and destroyed last; the result is
    // given its address and must not outlive it.
    CheckBaseElement element;
    ObjectCheckResult result;
};

} // namespace

class TestScriptPostProcessQA : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The evaluators are reached through the base pointers of the check project; dynamic_cast
    // gives null for another class or for a null pointer, so one check covers both.
    void checkProjectHoldsTheEvaluators()
    {
        bimTestSupport::TestBimProject project;
        domainQA::ObjectCheckProject* checks = project.getDomainQA()->getProject();
        QVERIFY(dynamic_cast<PostProcessQA*>(checks->getPostProcess()));
        QVERIFY(dynamic_cast<RuleEvaluatorQA*>(checks->getRuleEvaluator()));
    }

    // Names are matched without regard to case: 'passed' gives 2, 'WARNING' 3 and 'Failed' 4.
    // Blanks are not trimmed, so ' PASSED' counts as unknown, and an unknown name gives 0.
    void ruleScriptDecidesTheState_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("state");
        QTest::newRow("lower case") << "velmarResult.setCheckState('passed')" << 2;
        QTest::newRow("mixed case") << "velmarResult.setCheckState('Failed')" << 4;
        QTest::newRow("leading blank") << "velmarResult.setCheckState(' PASSED')" << 0;
        QTest::newRow("unknown name") << "velmarResult.setCheckState('GOOD')" << 0;
        QTest::newRow("by the checked object")
            << "if (velmarThis.ID() == 'E1' && velmarThis.name() == 'Wall')"
               " velmarResult.setCheckState('WARNING')"
            << 3;
    }

    void ruleScriptDecidesTheState()
    {
        QFETCH(QString, script);
        QFETCH(int, state);
        bimTestSupport::TestBimProject project;
        RuleEvaluatorQA evaluator(&project);
        CheckedResult checked;
        // Begins with 1, a state no row expects, so the rows with 0 prove that an unknown name
        // overwrites the state and does not just leave it alone.
        checked.result.setCheckState(1);
        Reports reports;
        // Old code and text are put in to show that a successful run replaces both: the code
        // becomes 1 and the text empty.
        basic::ErrorCode result(5, QStringLiteral("old"));
        evaluator.evaluate(result, &checked.result, script, &reports);
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(checked.result.getCheckState(), state);
        QVERIFY(!checked.result.hasScriptError());
        // Success is not reported.
        QVERIFY(reports.statuses.isEmpty() && reports.errors.isEmpty());
    }

    // The scripts throw when a value they read is wrong, so code 1 stands for all the comparisons
    // made inside them. State 3 reads back as 'Warning', in mixed case, although the setter takes
    // any case.
    void ruleScriptReadsAndWritesMessages()
    {
        bimTestSupport::TestBimProject project;
        RuleEvaluatorQA evaluator(&project);
        CheckedResult checked;
        checked.result.setRuleName(QStringLiteral("Rule 7"));
        checked.result.setCheckState(3);
        basic::ErrorCode result;
        evaluator.evaluate(result, &checked.result,
            QStringLiteral("velmarResult.addMessage('a'); velmarResult.addErrorMessage('b');"
                           "if (velmarResult.getLastMessage() != 'b' ||"
                           "    velmarResult.getCheckState() != 'Warning') throw 'wrong';"),
            nullptr);
        QCOMPARE(result.code, 1);
        const QList<domainQA::CheckResultMessage>& messages = checked.result.getMessages();
        QCOMPARE(messages.size(), 2);
        for (const domainQA::CheckResultMessage& message : messages) {
            // Both ways of adding a message store -1 as its state, not the 3 of the result; user,
            // rule name and time are filled in without the script's help.
            QCOMPARE(message.state, -1);
            QCOMPARE(message.createdBy, basic::currentUserName());
            QCOMPARE(message.rule, QStringLiteral("Rule 7"));
            QVERIFY(message.created.isValid());
        }
        evaluator.evaluate(
            result, &checked.result, QStringLiteral("velmarResult.clearErrorLog()"), nullptr);
        QVERIFY(checked.result.getMessages().isEmpty());
        // No name belongs to 9, so the script reads an empty string. The messages were cleared
        // just before, and the last message is then an empty string too, not undefined.
        checked.result.setCheckState(9);
        evaluator.evaluate(result, &checked.result,
            QStringLiteral("if (velmarResult.getCheckState() !== '') throw 'state';"
                           "if (velmarResult.getLastMessage() !== '') throw 'message';"),
            nullptr);
        QCOMPARE(result.code, 1);
    }

    // A failing rule script leaves its trace in three places: the status, the mark on the result
    // and the errors of the progress object.
    void ruleScriptFailureMarksTheResult()
    {
        bimTestSupport::TestBimProject project;
        RuleEvaluatorQA evaluator(&project);
        CheckedResult checked;
        Reports reports;
        basic::ErrorCode result;
        evaluator.evaluate(
            result, &checked.result, QStringLiteral("var a = 1;\nmissingFunction(a);"), &reports);
        // The text is built from the identifier of the check result, the line of the failure and
        // the exception. The line is 2 because the unknown function is called after the line
        // break.
        const QString expected = QStringLiteral("Object [R1]\nUncaught exception at line 2\n"
                                                ": ReferenceError: Can't find variable: "
                                                "missingFunction");
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, expected);
        QVERIFY(checked.result.hasScriptError());
        QCOMPARE(reports.errors, QStringList {expected});
        QVERIFY(reports.statuses.isEmpty());

        // Without a progress object nothing is reported, the status still carries the text;
        // a later successful run clears the mark.
        evaluator.evaluate(
            result, &checked.result, QStringLiteral("1;\nmissingFunction();"), nullptr);
        QCOMPARE(result.text, expected);
        QCOMPARE(reports.errors.size(), 1);
        // An empty rule script counts as a successful run, and this is what takes the mark off.
        evaluator.evaluate(result, &checked.result, QString(), nullptr);
        QCOMPARE(result.code, 1);
        QVERIFY(!checked.result.hasScriptError());
    }

    // An absent object reaches the script as the number 0, not as null or undefined, so scripts
    // can test it with === 0. The identifier "E1" set on the result does not change that.
    void missingCheckedObjectIsNumberZero()
    {
        bimTestSupport::TestBimProject project;
        RuleEvaluatorQA evaluator(&project);
        PostProcessQA postProcess(&project);
        CheckedResult checked(false);
        basic::ErrorCode result;
        evaluator.evaluate(result, &checked.result,
            QStringLiteral("if (velmarThis !== 0) throw 'not zero';"), nullptr);
        QCOMPARE(result.code, 1);
        // A number has no ID function, so the call throws and the run ends as an ordinary script
        // failure, mark included.
        evaluator.evaluate(result, &checked.result, QStringLiteral("velmarThis.ID()"), nullptr);
        QCOMPARE(result.code, -1);
        QVERIFY(checked.result.hasScriptError());
        postProcess.evaluate(
            result, &checked.result, QStringLiteral("velmarChecked.ID()"), nullptr);
        QCOMPARE(result.code, -1);
        // In a post-process script velmarThis is the result itself, which exists here, so refID()
        // works while velmarChecked is 0.
        postProcess.evaluate(result, &checked.result,
            QStringLiteral("if (velmarChecked !== 0) throw 'not zero'; velmarThis.refID()"),
            nullptr);
        QCOMPARE(result.code, 1);
    }

    // A null result is turned down before a script engine is created. The reason stands in the
    // status alone; the progress object hears nothing of it.
    void missingResultIsRefused()
    {
        bimTestSupport::TestBimProject project;
        RuleEvaluatorQA evaluator(&project);
        PostProcessQA postProcess(&project);
        Reports reports;
        basic::ErrorCode result(1, QString());
        evaluator.evaluate(result, nullptr, QStringLiteral("1"), &reports);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("No result item to be evaluated."));
        QVERIFY(!evaluator.hasScriptEngine());
        // Set back to 1 so that the -1 below can come only from the post-process and not from the
        // evaluator's refusal.
        result = basic::ErrorCode(1, QString());
        postProcess.evaluate(result, nullptr, QStringLiteral("1"), &reports);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("No result item to be processed."));
        QVERIFY(!postProcess.hasScriptEngine());
        QVERIFY(reports.errors.isEmpty() && reports.statuses.isEmpty());
    }

    // The value of the last expression is reported as "Result [...]" among the statuses, whereas a
    // rule script's success is not reported at all.
    void postProcessSeesResultAndCheckedObject()
    {
        bimTestSupport::TestBimProject project;
        PostProcessQA postProcess(&project);
        CheckedResult checked;
        // Marked by hand to show that a successful post-process run leaves the mark as it is; a
        // successful rule script would clear it.
        checked.result.setScriptError(true);
        Reports reports;
        basic::ErrorCode result;
        postProcess.evaluate(result, &checked.result,
            QStringLiteral("[velmarThis.ID(), velmarThis.name(), velmarThis.refID(),"
                           " velmarChecked.ID(), velmarChecked.name(),"
                           " typeof velmarResult].join('/')"),
            &reports);
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        // R1 and Result come from velmarThis, the first E1 from its refID(), E1 and Wall from
        // velmarChecked. The closing undefined shows that velmarResult is not known in this
        // engine.
        QCOMPARE(reports.statuses, QStringList {"Result [R1/Result/E1/E1/Wall/undefined]"});
        QVERIFY(checked.result.hasScriptError());

        postProcess.evaluate(result, &checked.result, QStringLiteral("throw 'stop';"), &reports);
        QCOMPARE(result.code, -1);
        // A thrown string follows the colon as it is, without an error class such as
        // ReferenceError in front.
        QCOMPARE(result.text, QStringLiteral("Object [R1]\nUncaught exception at line 1\n: stop"));
        QCOMPARE(reports.errors, QStringList {result.text});
        QVERIFY(checked.result.hasScriptError());

        // An empty script is evaluated like any other.
        postProcess.evaluate(result, &checked.result, QString(), &reports);
        QCOMPARE(result.code, 1);
        QCOMPARE(reports.statuses.last(), QStringLiteral("Result [undefined]"));
    }

    // One engine serves all runs of a post-process object, so whatever a script declares globally
    // is still there for the next script, even for another result.
    void engineKeepsGlobalsAndConsole()
    {
        bimTestSupport::TestBimProject project;
        PostProcessQA postProcess(&project);
        CheckedResult checked;
        Reports reports;
        basic::ErrorCode result;
        // Declaring a var again keeps the value it has, so the first run yields 1 and the second 1
        // + 1 = 2. A fresh engine for each run would yield 1 twice.
        const QString counter = QStringLiteral(
            "var counter = (typeof counter == 'undefined') ? 1 : counter + 1; counter");
        postProcess.evaluate(result, &checked.result, counter, &reports);
        postProcess.evaluate(result, &checked.result, counter, &reports);
        QCOMPARE(reports.statuses.last(), QStringLiteral("Result [2]"));

        reports.statuses.clear();
        postProcess.evaluate(result, &checked.result,
            QStringLiteral("console.log('<b>x</b>'); console.error('y'); console.append('z'); 0"),
            &reports);
        // The log line comes before the result because it is written while the script runs. Its
        // markup arrives unchanged, and log, error and append each go to their own list.
        QCOMPARE(reports.statuses, (QStringList {"<b>x</b>", "Result [0]"}));
        QCOMPARE(reports.errors, QStringList {"y"});
        QCOMPARE(reports.messages, QStringList {"z"});
        // A wrapper kept from an earlier run is gone, not dangling.
        postProcess.evaluate(
            result, &checked.result, QStringLiteral("var kept = velmarThis; 0"), &reports);
        // The variable itself survives like the counter above, but calling the object it held
        // throws, hence -1.
        postProcess.evaluate(result, &checked.result, QStringLiteral("kept.ID()"), &reports);
        QCOMPARE(result.code, -1);
    }

    // Check rules and post-process scripts decide through the automation API, which writes
    // into the project.
    void scriptsWriteThroughTheAutomationApi()
    {
        bimTestSupport::ScriptProject scripted;
        RuleEvaluatorQA evaluator(&scripted.project);
        PostProcessQA postProcess(&scripted.project);
        CheckedResult checked;
        basic::ErrorCode result;
        evaluator.evaluate(result, &checked.result,
            QStringLiteral("if (velmarAPI.setPropertyValue('w1', 'Note', 'xs:string', 'rule') != 1)"
                           " throw 'not written';"),
            nullptr);
        QCOMPARE(result.code, 1);
        // Looks the property up anew at each call, so it shows what the latest script wrote;
        // without the property it gives an empty string.
        const auto note = [&] {
            const model::IProperty* property = scripted.fixture.geometry->getProperty(
                scripted.fixture.w1, QStringLiteral("Note"), model::DataTypeString, false, nullptr);
            return property ? property->toString() : QString();
        };
        QCOMPARE(note(), QStringLiteral("rule"));
        // The property exists by now with the value 'rule', so this run shows that a second write
        // replaces the value.
        postProcess.evaluate(result, &checked.result,
            QStringLiteral("velmarAPI.setPropertyValue('w1', 'Note', 'xs:string', 'post')"),
            nullptr);
        QCOMPARE(result.code, 1);
        QCOMPARE(note(), QStringLiteral("post"));
    }

    // A received project's check scripts wait for its unlock like its forms.
    void scriptsWaitForTheUnlock()
    {
        bimTestSupport::ScriptProject scripted;
        PostProcessQA postProcess(&scripted.project);
        CheckedResult checked;
        basic::ErrorCode result;
        // The lock is static, not tied to this project or evaluator, so it has to be taken off
        // again before the second run can succeed.
        model::ContentGate::lock();
        postProcess.evaluate(result, &checked.result,
            QStringLiteral("velmarAPI.setPropertyValue('w1', 'Note', 'xs:string', 'post')"),
            nullptr);
        QCOMPARE(result.code, -1);
        // Just the end of the text is compared, which leaves open what the evaluator puts in front
        // of the reason.
        QVERIFY(result.text.endsWith(
            QStringLiteral("The project's scripts run once the project is unlocked.")));
        // The property must not exist at all: the script was stopped before its write, not after
        // it.
        QVERIFY(!scripted.fixture.geometry->getProperty(
            scripted.fixture.w1, QStringLiteral("Note"), model::DataTypeString, false, nullptr));
        model::ContentGate::unlock();
        // The same object and script succeed now, so a refused run leaves nothing behind that
        // would block later ones.
        postProcess.evaluate(result, &checked.result,
            QStringLiteral("velmarAPI.setPropertyValue('w1', 'Note', 'xs:string', 'post')"),
            nullptr);
        QCOMPARE(result.code, 1);
    }

    // Loops without an end are broken off by the time limit, which is set before the evaluators
    // are made. Without it this test would hang.
    void scriptThatNeverEndsTimesOut()
    {
        model::ScriptTimeLimit::setLimit(50);
        bimTestSupport::TestBimProject project;
        RuleEvaluatorQA evaluator(&project);
        PostProcessQA postProcess(&project);
        CheckedResult checked;
        Reports reports;
        basic::ErrorCode result;
        evaluator.evaluate(result, &checked.result, QStringLiteral("while(true){}"), &reports);
        QCOMPARE(result.code, -1);
        // A timeout has its own wording without line or exception, but is otherwise treated like a
        // failure: code -1, mark set, text reported.
        QCOMPARE(result.text, QStringLiteral("Object [R1]\ntimed out"));
        QVERIFY(checked.result.hasScriptError());
        postProcess.evaluate(result, &checked.result, QStringLiteral("for(;;){}"), &reports);
        QCOMPARE(result.code, -1);
        // The first entry comes from the rule evaluator, the second from the post-process; the
        // texts are equal because both name the same result.
        QCOMPARE(reports.errors, QStringList({"Object [R1]\ntimed out", "Object [R1]\ntimed out"}));
        // The engines go on with the next script.
        evaluator.evaluate(result, &checked.result, QStringLiteral("1"), &reports);
        QCOMPARE(result.code, 1);
        QVERIFY(!checked.result.hasScriptError());
    }

    // The progress objects of an evaluator form a stack: evaluate() puts its argument on top and
    // takes it off again before returning.
    void progressIsCurrentOnlyDuringTheCall()
    {
        bimTestSupport::TestBimProject project;
        PostProcessQA postProcess(&project);
        RuleEvaluatorQA evaluator(&project);
        CheckedResult checked;
        Reports outer;
        postProcess.setProgress(&outer);
        evaluator.setProgress(&outer);
        basic::ErrorCode result;
        {
            Reports inner;
            postProcess.evaluate(result, &checked.result, QStringLiteral("1"), &inner);
            evaluator.evaluate(result, &checked.result, QStringLiteral("1"), &inner);
        }
        // The inner object is destroyed by now, so an entry left on the stack would point to a
        // dead object.
        QCOMPARE(postProcess.progress(), &outer);
        QCOMPARE(evaluator.progress(), &outer);
        // With the outer object taken off nothing remains, which shows that evaluate() removed
        // just as many entries as it added.
        QVERIFY(!postProcess.popProgress());
        QVERIFY(!evaluator.popProgress());
    }
};

VELMAR_TEST(TestScriptPostProcessQA)

class TestScriptPostProcessCD : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // A null or differently typed post-process makes the cast null, so the check covers presence
    // and class together.
    void clashProjectHoldsThePostProcess()
    {
        bimTestSupport::TestBimProject project;
        QVERIFY(dynamic_cast<PostProcessCD*>(
            project.getDomainClashDetection()->getProject()->getPostProcess()));
    }

    // The two sides differ when an object is absent: the left one is the number 0, the right one
    // still an object whose identifier and name are empty, which prints as "/".
    void scriptSeesResultAndElements_data()
    {
        QTest::addColumn<bool>("withLeft");
        QTest::addColumn<bool>("withRight");
        QTest::addColumn<QString>("report");
        QTest::newRow("both") << true << true << "Result [C1|L1/Left|R1/Right]";
        QTest::newRow("left missing") << false << true << "Result [C1|0|R1/Right]";
        QTest::newRow("right missing") << true << false << "Result [C1|L1/Left|/]";
    }

    void scriptSeesResultAndElements()
    {
        QFETCH(bool, withLeft);
        QFETCH(bool, withRight);
        QFETCH(QString, report);
        bimTestSupport::TestBimProject project;
        PostProcessCD postProcess(&project);
        domainGeometry3D::Surface left(nullptr, QStringLiteral("L1"), QStringLiteral("Left"));
        domainGeometry3D::Surface right(nullptr, QStringLiteral("R1"), QStringLiteral("Right"));
        domainClashDetection::ClashDetectionResultItem item(
            nullptr, QStringLiteral("C1"), QStringLiteral("Clash"));
        // The identifiers are set in each row, with or without the object, so "left missing" means
        // an item that knows "L1" but has no object for it.
        item.setLeftID(QStringLiteral("L1"));
        item.setRightID(QStringLiteral("R1"));
        if (withLeft)
            item.setLeftObject(&left);
        if (withRight)
            item.setRightObject(&right);
        Reports reports;
        basic::ErrorCode result;
        // The helper tells 0 from an object with ===. With both objects it builds C1, then
        // L1/Left, then R1/Right, joined by bars.
        postProcess.process(result, &item,
            QStringLiteral("function side(o) { return o === 0 ? '0' : o.ID() + '/' + o.name(); }"
                           "velmarThis.ID() + '|' + side(velmarLeft) + '|' + side(velmarRight)"),
            &reports);
        QCOMPARE(result.code, 1);
        QCOMPARE(reports.statuses, QStringList {report});
        // The run must leave the identifiers of the item alone, also on the side that had no
        // object.
        QCOMPARE(item.getLeftID(), QStringLiteral("L1"));
        QCOMPARE(item.getRightID(), QStringLiteral("R1"));
    }

    void failuresAndEmptyScripts()
    {
        bimTestSupport::TestBimProject project;
        PostProcessCD postProcess(&project);
        domainClashDetection::ClashDetectionResultItem item(
            nullptr, QStringLiteral("C1"), QStringLiteral("Clash"));
        Reports reports;
        basic::ErrorCode result(0, QStringLiteral("kept"));
        // An empty clash script is a success that does nothing: code 1, the old text kept, no
        // engine made and no status reported. The QA post-process runs an empty script and reports
        // undefined.
        postProcess.process(result, &item, QString(), &reports);
        QCOMPARE(result.code, 1);
        QCOMPARE(result.text, QStringLiteral("kept"));
        QVERIFY(!postProcess.hasScriptEngine());

        postProcess.process(result, &item, QStringLiteral("\nvelmarLeft.ID()"), &reports);
        QCOMPARE(result.code, -1);
        // Unlike the QA classes, process() leaves the status text empty on a script failure; the
        // caller finds the message in the progress errors.
        QVERIFY(result.text.isEmpty());
        QCOMPARE(reports.errors,
            QStringList {"Object [C1]\nUncaught exception at line 2\n"
                         ": TypeError: Result of expression 'velmarLeft.ID' [undefined] is not a "
                         "function."});
        QVERIFY(reports.statuses.isEmpty());

        postProcess.process(result, nullptr, QStringLiteral("1"), &reports);
        QCOMPARE(result.code, -1);
        // For a null item it is the other way round: the reason is in the status, and the count of
        // errors stays at the 1 from the failure before.
        QCOMPARE(result.text, QStringLiteral("No result item to be processed."));
        QCOMPARE(reports.errors.size(), 1);
        // No progress object was set outside the calls, so after success, failure and refusal
        // alike none may be left over.
        QVERIFY(!postProcess.progress());
    }

    void scriptThatNeverEndsTimesOutAndApiWrites()
    {
        model::ScriptTimeLimit::setLimit(50);
        bimTestSupport::ScriptProject scripted;
        PostProcessCD postProcess(&scripted.project);
        domainClashDetection::ClashDetectionResultItem item(
            nullptr, QStringLiteral("C1"), QStringLiteral("Clash"));
        Reports reports;
        basic::ErrorCode result;
        postProcess.process(result, &item, QStringLiteral("while(true){}"), &reports);
        QCOMPARE(result.code, -1);
        QCOMPARE(reports.errors, QStringList {"Object [C1]\ntimed out"});
        // The engine that timed out runs this script as well. setPropertyValue answers 1 when it
        // has written, and as the last expression that value is reported.
        postProcess.process(result, &item,
            QStringLiteral("velmarAPI.setPropertyValue('w1', 'Note', 'xs:string', 'clash')"),
            &reports);
        QCOMPARE(result.code, 1);
        QCOMPARE(reports.statuses, QStringList {"Result [1]"});
    }
};

VELMAR_TEST(TestScriptPostProcessCD)

#include "tst_scriptpostprocess.moc"
