/*
 * Runs a table of small scripts, each against a project of its own, and compares the value of the
 * script's last expression as JSON text. The data function only stores named pairs of script and
 * answer; the function of the same name without '_data' fetches one pair per run and evaluates it.
 * What one row wires or adds is not there for the next, so a script has to create the schemas and
 * property scripts it reads.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

// The wire-mode and property-script slots of the automation level of "velmarAPI", against the
// script fixture project.
class TestAutomationApiScripts : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each row, not just once after the whole table.
    void cleanup() { testSupport::resetSingletons(); }

    void slotsAnswerScripts_data()
    {
        // The columns have to exist before the first newRow. They are fetched as 'script' and
        // 'expected', the order in which the row helper fills them.
        bimTestSupport::addScriptColumns();
        const auto row = [](const char* name, const QString& script, const QString& expected) {
            QTest::newRow(name) << script << expected;
        };
        // Wire modes.
        row("wired elements",
            "velmarAPI.setObjectsToWireMode('w1;;w3;nobody', true);"
            "[velmarAPI.getWired().split(';').sort().join(','), velmarAPI.countWired()]",
            "[\",w1,w3\",2]");
        // Here a schema name in capitals works as a command that empties the wiring; no schema of
        // that name was created.
        row("reset in any case clears",
            "velmarAPI.setObjectsToWireMode('w1', true); velmarAPI.showWireModeSchema('RESET');"
            "[velmarAPI.getWired(), velmarAPI.countWired()]",
            "[\"\",0]");
        // The call returns the name really given, so the script has to show the second schema by
        // that value: 'Walls' would mean the first one, with w2.
        row("schemas get free names and show their elements",
            "var first = velmarAPI.createWireModeSchema('w2;', 'Walls');"
            "var second = velmarAPI.createWireModeSchema('w4;', 'Walls', true);"
            "velmarAPI.showWireModeSchema(second); var shown = velmarAPI.getWired();"
            "velmarAPI.clearWireMode(); [first, second, shown, velmarAPI.countWired()]",
            "[\"Walls\",\"Walls~(2)\",\"w4;\",0]");
        // Property scripts.
        row("added scripts are listed and read",
            "var added = velmarAPI.addPropertyScript('geometry', 'Area2', 'xs:double', '2');"
            "var again = velmarAPI.addPropertyScript('geometry', 'Area2', 'xs:double');"
            "var list = velmarAPI.getPropertyScriptList()['geometry'];"
            "[added.Name, again.Name, list.length, list[0].DataType, list[0].IsInheritable,"
            " velmarAPI.getPropertyScriptCode('geometry', 'Area2', 'xs:double')]",
            "[\"Area2\",\"Area2~(2)\",2,\"xs:double\",true,\"2\"]");
        // Codes are kept as source text, so the apostrophes in 'b' belong to the answer. An
        // unknown name answers 0 on writing and an empty text on reading.
        row("codes are set per key",
            "velmarAPI.addPropertyScript('geometry', 'Tone', 'xs:string', \"'a'\");"
            "[velmarAPI.setPropertyScriptCode('geometry', 'Tone', 'xs:string', \"'b'\"),"
            " velmarAPI.setPropertyScriptFgColor('geometry', 'Tone', 'xs:string', \"'#00ff00'\"),"
            " velmarAPI.setPropertyScriptBgColor('geometry', 'Tone', 'xs:string', \"'red'\"),"
            " velmarAPI.setPropertyScriptCode('geometry', 'Nothing', 'xs:string', '1'),"
            " velmarAPI.getPropertyScriptCode('geometry', 'Tone', 'xs:string'),"
            " velmarAPI.getPropertyScriptFgColor('geometry', 'Tone', 'xs:string'),"
            " velmarAPI.getPropertyScriptBgColor('geometry', 'Tone', 'xs:string'),"
            " velmarAPI.getPropertyScriptCode('geometry', 'Nothing', 'xs:string')]",
            "[1,1,1,0,\"'b'\",\"'#00ff00'\",\"'red'\",\"\"]");
        // 'None' was not added, so writing its options answers 0 and reading them gives an empty
        // object, which the script itself turns into the text '{}'.
        row("options",
            "velmarAPI.addPropertyScript('geometry', 'Load', 'xs:double', '1');"
            "var set = velmarAPI.setPropertyScriptOptions('geometry', 'Load', 'xs:double',"
            " {IsCached: false, IsInheritable: false, Unit: 'kN', DisplayName: 'zr:Load'});"
            "var options = velmarAPI.getPropertyScriptOptions('geometry', 'Load', 'xs:double');"
            "[set, options.IsCached, options.IsInheritable, options.Unit, options.DisplayName,"
            " velmarAPI.setPropertyScriptOptions('geometry', 'None', 'xs:double', {}),"
            " JSON.stringify(velmarAPI.getPropertyScriptOptions('geometry', 'None', 'xs:double'))]",
            "[1,false,false,\"kN\",\"zr:Load\",0,\"{}\"]");
        // One call adds the script to two providers, so removing it from 'all' counts 2, and the
        // repeat finds nothing left.
        row("removal counts per provider",
            "velmarAPI.addPropertyScript('geometry;activities', 'Gone', 'xs:long', '1');"
            "[velmarAPI.removePropertyScript('all', 'Gone', 'xs:long'),"
            " velmarAPI.removePropertyScript('all', 'Gone', 'xs:long')]",
            "[2,0]");
    }

    void slotsAnswerScripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        QCOMPARE(harness.evaluate(script), expected);
    }
};

VELMAR_TEST(TestAutomationApiScripts)

#include "tst_automationapiscripts.moc"
