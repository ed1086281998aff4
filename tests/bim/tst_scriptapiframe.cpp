/*
 * Drives "velmarAPI" from scripts and from C++ and compares what comes back. Script tests hand the
 * API object to a harness whose evaluate() returns the outcome as text: strings in quotes, arrays
 * in brackets, exceptions behind "throws:". The project is declared first in each test and so
 * destroyed last, after the API object and the harness built on it.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>
#include <domainBim/coreapi.h>

#include <model/element.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

// The script object "velmarAPI" as a chain of levels, its object lookup and the console.
class TestScriptApiFrame : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, failed ones included, when the function's own
    // project and API objects are already destroyed.
    void cleanup() { testSupport::resetSingletons(); }

    void levelsAnswerTheCallsOfTheLevelsBelow()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness script(&api);

        QCOMPARE(script.evaluate(QStringLiteral("velmarAPI.objectName")),
            QStringLiteral("\"velmarAPI\""));
        // A core slot and an automation slot through one object.
        QCOMPARE(script.evaluate(QStringLiteral(
                     "[velmarAPI.getPropertyValue('w3', 'Material', 'xs:string'),"
                     " velmarAPI.hasElement('w3'), velmarAPI.hasElement('nothing')]")),
            QStringLiteral("[\"Brick\",true,false]"));
        // Seven characters are just the prefix, so the wording of the engine's message is left
        // open.
        QCOMPARE(script.evaluate(QStringLiteral("velmarAPI.noSuchSlot()")).left(7),
            QStringLiteral("throws:"));

        QCOMPARE(api.metaObject()->className(), "domainBim::AutomationAPI");
        QCOMPARE(api.metaObject()->superClass()->className(), "domainBim::CoreAPI");
        QCOMPARE(api.metaObject()->superClass()->superClass(), &QObject::staticMetaObject);
        // The cast by name answers the delegate part, which does not start where the object does.
        basic::IProgressDelegate* delegate = &api;
        QCOMPARE(api.qt_metacast("basic::IProgressDelegate"), static_cast<void*>(delegate));
        // The two addresses must differ, or the comparison above would also pass for a cast that
        // merely returned the object's start.
        QVERIFY(static_cast<void*>(delegate) != static_cast<void*>(&api));
        QCOMPARE(api.qt_metacast("domainBim::CoreAPI"),
            static_cast<void*>(static_cast<domainBim::CoreAPI*>(&api)));
    }

    void lookupVisitsTheDomainsInTheirFixedOrder()
    {
        bimTestSupport::ScriptProject scripted;
        bimTestSupport::TestBimProject& project = scripted.project;
        bimTestSupport::ScriptFixture& fixture = scripted.fixture;
        // A task that shares its identifier with a wall.
        domainActivities::Task* twin = fixture.activities->createTask(
            fixture.schedule->getRootTask(), QStringLiteral("twin"), QStringLiteral("Twin"));
        fixture.add(new domainGeometry3D::Surface(fixture.top, QStringLiteral("twin"), "Twin"));
        domainBim::CoreAPI api(&project);

        // All bits of the mask are set, so both twins qualify and the order decides: the one of
        // type 1 wins. Mask 2 leaves only the task, and mask 0 admits no domain at all.
        model::Element* first = api.findElement(QStringLiteral("twin"), 0xffffff);
        QVERIFY(first);
        QCOMPARE(first->getType(), 1);
        QCOMPARE(api.findElement(QStringLiteral("twin"), 2), static_cast<model::Element*>(twin));
        QCOMPARE(api.findElement(QStringLiteral("twin"), 0), nullptr);
        QVERIFY(api.findContainer(QStringLiteral("c-walls"), 1));
        // The mask limits containers and objects in the same way: what mask 1 finds is null under
        // mask 2.
        QCOMPARE(api.findContainer(QStringLiteral("c-walls"), 2), nullptr);
        QVERIFY(api.findObject(QStringLiteral("w4"), 1));
        QCOMPARE(api.findObject(QStringLiteral("w4"), 2), nullptr);
    }

    void consoleWritesToTheOwnersCurrentProgress()
    {
        bimTestSupport::TestBimProject project;
        domainBim::CoreAPI api(&project);
        bimTestSupport::ScriptHarness script(&api);

        QCOMPARE(script.evaluate(QStringLiteral(
                     "console.log('one'); console.error('<b>two</b>'); console.append('three')")),
            QStringLiteral("undefined"));
        QCOMPARE(script.progress.statuses, QStringList {QStringLiteral("one")});
        QCOMPARE(script.progress.errors, QStringList {QStringLiteral("<b>two</b>")});
        QCOMPARE(script.progress.messages, QStringList {QStringLiteral("three")});

        // Without a sink the texts are dropped and the script goes on.
        api.removeProgress(&script.progress);
        // The value 1 comes from the statement after console.error, which proves that the call did
        // not throw.
        QCOMPARE(script.evaluate(QStringLiteral("console.error('lost'); 1")), QStringLiteral("1"));
        QVERIFY(!script.progress.errors.contains(QStringLiteral("lost")));

        // An ordinary global: a script may delete it for the engine's life.
        script.evaluate(QStringLiteral("delete console"));
        QCOMPARE(script.evaluate(QStringLiteral("typeof console")), QStringLiteral("\"undefined\""));
    }
};

// The moc include has to stay below the class: Q_OBJECT stands in a .cpp, and the generated code
// needs the full class definition.
VELMAR_TEST(TestScriptApiFrame)
#include "tst_scriptapiframe.moc"
