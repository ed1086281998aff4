/*
 * Runs small scripts against the material and colour schema slots of the automation API and
 * compares the text of each result with an expected text. Each data row is one script;
 * slotsAnswerScripts gives it a new project, an AutomationAPI on that project and a harness
 * through which the script reaches the API. Nothing in the project carries over from row to row,
 * so a script first makes what it needs. The variable red is evaluated in the same harness
 * beforehand, which is why rows use it undeclared.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>

#include <domainGeometry3D/material.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

// Materials, transparency and colour schemas through the automation level of "velmarAPI".
class TestAutomationApiMaterials : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void slotsAnswerScripts_data()
    {
        bimTestSupport::addScriptColumns();
        const auto row = [](const char* name, const QString& script, const QString& expected) {
            QTest::newRow(name) << script << expected;
        };
        // The blue material arrives under the identifier m1, which red already holds: the call
        // answers m1 but the name stays Red, so the first definition wins. Unusable XML and
        // unknown identifiers answer empty values.
        row("materials from XML",
            "var blue = \"<material ID='m2' name='Blue'><diff r='0' g='0' b='255'/></material>\";"
            "[velmarAPI.createMaterial(red), velmarAPI.createMaterial(blue.replace('m2', 'm1')),"
            " velmarAPI.getMaterial('m1').Name, velmarAPI.getMaterialIDByName('Red'),"
            " velmarAPI.getMaterialList().indexOf('m1') >= 0, velmarAPI.createMaterial('<none/>'),"
            " velmarAPI.getMaterial('nothing'), velmarAPI.getMaterialAsXmlByID('nothing'),"
            " velmarAPI.getMaterialAsXmlByID('m1').indexOf('<material') > 0]",
            "[\"m1\",\"m1\",\"Red\",\"m1\",true,\"\",{},\"\",true]");
        row("updating a material keeps its name",
            "velmarAPI.createMaterial(red);"
            "velmarAPI.updateMaterial('m1', \"<material ID='x' name='Other'><trans v='0.5'/></material>\");"
            "var m = velmarAPI.getMaterial('m1'); [m.Name, m.tran]",
            "[\"Red\",0.5]");
        // s1 already lies in c-slabs, so naming it again leaves the count at 3. An unknown
        // material answers -1.
        row("materials to objects count each element once",
            "velmarAPI.createMaterial(red);"
            "[velmarAPI.setMaterialToObjects('m1', 'c-slabs; s1;'), velmarAPI.setMaterialToObjects('x', 'w1;')]",
            "[3,-1]");
        // w3 and w4 share m1, so one derived material serves both, and the task t1 is not counted.
        // The identifier carries two decimals (0.333 gives T_0.33) and is built on m1 even when
        // the wall already wears m1-T_0.95. The last number is 0.95 held as a float and read back
        // as a double.
        row("transparency materials are made once",
            "velmarAPI.createMaterial(red); velmarAPI.setMaterialToObjects('m1', 'w3;w4;');"
            "var count = velmarAPI.getMaterialList().length;"
            "[velmarAPI.setTransparency('w3;w4;t1;'), velmarAPI.getMaterialList().length - count,"
            " velmarAPI.setTransparency('w3; w4'), velmarAPI.getMaterialList().length - count,"
            " velmarAPI.getMaterialList().indexOf('m1-T_0.95') >= 0,"
            " velmarAPI.setTransparency('w3;', 0.333), velmarAPI.getMaterialList().indexOf('m1-T_0.33') >= 0,"
            " velmarAPI.getMaterial('m1-T_0.95').tran]",
            "[2,1,2,1,true,1,true,0.949999988079071]");
        row("an original material cannot be deleted",
            "velmarAPI.createMaterial(red); velmarAPI.setMaterialToObjects('m1', 'w1;');"
            "[velmarAPI.deleteMaterial('m1'), velmarAPI.deleteMaterial('nothing')]",
            "[-2,-1]");
        // A taken name gets a suffix unless the last argument is true, which reuses S. Activation
        // ignores case, and deleting '*' spares the active schema, hence 1 deleted and S left.
        row("colour schemas",
            "velmarAPI.createMaterial(red); velmarAPI.setMaterialToObjects('m1', 'w1;');"
            "[velmarAPI.createColorSchemaFromCurrentMaterials('S', false),"
            " velmarAPI.createColorSchemaFromCurrentMaterials('S', false),"
            " velmarAPI.createColorSchemaFromCurrentMaterials('S', true), velmarAPI.getColorSchemaList(),"
            " velmarAPI.activateColorSchemaByName('s'), velmarAPI.getCurrentColorSchema(),"
            " velmarAPI.deleteColorSchema('*'), velmarAPI.getColorSchemaList(),"
            " velmarAPI.activateColorSchemaByName('nothing')]",
            "[\"S\",\"S~(2)\",\"S\",[\"S\",\"S~(2)\"],true,\"S\",1,[\"S\"],false]");
        // Each leaf container below the one named gets a material of its path.
        row("colour schemas of containers",
            "[velmarAPI.createColorSchema('c-top', 'S'),"
            " velmarAPI.getMaterialIDByName('/Site/Walls') != '',"
            " velmarAPI.getMaterialIDByName('/Site/Slabs/Level') != '',"
            " velmarAPI.getMaterialIDByName('/Site/Slabs') == '', velmarAPI.getColorSchemaList(),"
            " velmarAPI.createColorSchema('nothing', 'T'), velmarAPI.getColorSchemaList()]",
            "[\"S\",true,true,true,[\"S\"],\"\",[\"S\"]]");
        row("reset ends the active schema",
            "velmarAPI.createMaterial(red); velmarAPI.setMaterialToObjects('m1', 'w1;');"
            "velmarAPI.createColorSchemaFromCurrentMaterials('S', false); velmarAPI.resetMaterials();"
            "velmarAPI.getCurrentColorSchema()",
            "\"\"");
    }

    void slotsAnswerScripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        bimTestSupport::ScriptProject scripted;
        // The API keeps working on the project it is given, so the project is declared first and
        // destroyed last.
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        harness.evaluate(QStringLiteral(
            "var red = \"<material ID='m1' name='Red'><diff r='255' g='0' b='0'/></material>\""));
        QCOMPARE(harness.evaluate(script), expected);
    }
};

VELMAR_TEST(TestAutomationApiMaterials)
#include "tst_automationapimaterials.moc"
