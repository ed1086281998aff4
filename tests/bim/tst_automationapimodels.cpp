/*
 * Drives the model, object, transaction and alignment slots of the automation API with scripts and
 * checks what they answer. Most cases are table rows that pair a script with the text of its
 * result, each run on a new project. The placement table feeds one script with good and unusable
 * numbers and checks that a refused number leaves geometry and regions as they were. The last two
 * tests also use the C++ side directly: one creates a document model for the script to fill, the
 * other reads region names that depend on the default locale.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>
#include <domainBim/domains.h>
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QtTest>

// Models, containers, objects, temporary values and alignment regions through the automation
// level of "velmarAPI".
class TestAutomationApiModels : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // regionNamesCarryTheValueInTheLocale switches the default locale to German. Qt Test runs
        // cleanup even after a failed comparison, so resetting it here rather than at the end of
        // that test keeps decimal commas out of the tests that follow.
        QLocale::setDefault(QLocale::c());
        testSupport::resetSingletons();
    }

    void slotsAnswerScripts_data()
    {
        bimTestSupport::addScriptColumns();
        const auto row = [](const char* name, const QString& script, const QString& expected) {
            QTest::newRow(name) << script << expected;
        };
        // Array.map hands the slot an index and the array as extra arguments, and the answers must
        // not depend on them. The task t1 counts as a container, while an unknown identifier
        // answers false.
        row("containers",
            "['c-walls', 'w1', 't1', 'nothing'].map(velmarAPI.isContainer)", "[true,false,true,false]");
        // The match is case-sensitive, so 'slabs' finds nothing. Despite the slot's name the child
        // need not be a container: 'Roof' gives the surface s1. A domain that does not hold the
        // parent gives an empty text.
        row("children by name",
            "[velmarAPI.findContainerByName('c-top', 'Slabs'), velmarAPI.findContainerByName('c-slabs',"
            " 'Roof'), velmarAPI.findContainerByName('c-top', 'slabs'),"
            " velmarAPI.findContainerByName('c-top', 'Slabs', 'activities')]",
            "[\"c-slabs\",\"s1\",\"\",\"\"]");
        // The second request for North must answer the identifier made by the first, otherwise
        // repeated scripts would pile up containers of the same name. A model's root and a plain
        // object such as w1 are refused with an empty text.
        row("sub-containers are found or made, never below a model's root",
            "var made = velmarAPI.getContainerByName('c-walls', 'North');"
            "[velmarAPI.getContainerByName('c-top', 'Walls'), made.length > 0,"
            " velmarAPI.getContainerByName('c-walls', 'North') == made, velmarAPI.getParent(made),"
            " velmarAPI.getContainerByName(velmarAPI.getRootNodeByModel('m-site'), 'New'),"
            " velmarAPI.getContainerByName('w1', 'New')]",
            "[\"c-walls\",true,true,\"c-walls\",\"\",\"\"]");
        row("models by name and domain",
            "[velmarAPI.getRootContainerList('Site'), velmarAPI.getModelListByName('Site'),"
            " velmarAPI.getModelListByName('Schedule', 'activities'), velmarAPI.getModelListByDomain("
            "'geometry;activities'), velmarAPI.getModelByElement('w1'),"
            " velmarAPI.getModelByElement('t2', 'xyz'), velmarAPI.getRootNodeByModel('nothing')]",
            "[[\"c-top\"],[\"m-site\"],[\"model-m-schedule\"],[\"m-site\",\"model-m-schedule\"],"
            "\"m-site\",\"\",\"\"]");
        // Both models are named X but only one root container results, so leaving out the second
        // argument is not the same as passing false. Refused domains answer the texts \"-1\" and
        // \"-2\", whereas deleteModel answers numbers: 1 for the model removed, -1 for an unknown
        // one.
        row("new models",
            "var a = velmarAPI.createModel('X', false); var b = velmarAPI.createModel('X');"
            "[velmarAPI.getModelListByName('X').length, velmarAPI.getRootContainerList('X').length,"
            " velmarAPI.createModel('Q', true, 'qa'), velmarAPI.createModel('Q', true, 'qto'),"
            " velmarAPI.createModel('Q', true, 'xyz'), velmarAPI.createModel('Q', true, 'all'),"
            " velmarAPI.deleteModel(a), velmarAPI.getModelListByName('X').length,"
            " velmarAPI.deleteModel('nothing')]",
            "[2,1,\"-1\",\"-1\",\"-2\",\"-1\",1,1,-1]");
        // The two refusals differ: an unknown parent answers \"-1\", a model's root an empty text.
        // A caller has to test for both.
        row("generic objects",
            "var o = velmarAPI.createObject('c-walls', 'Thing');"
            "[velmarAPI.getParent(o), velmarAPI.getAsJSON(o).Name, velmarAPI.createObject('nothing', 'x'),"
            " velmarAPI.createObject(velmarAPI.getRootNodeByModel('m-site'), 'x')]",
            "[\"c-walls\",\"Thing\",\"-1\",\"\"]");
        // Entries are trimmed and unknown ones skipped, so both walls are renamed. setAsComposite
        // answers 1 for a change, 0 when the state was already set and -1 for an object that
        // cannot be a composite.
        row("names and composites",
            "velmarAPI.setName(' w3 ;nothing;w4', 'Renamed');"
            "[velmarAPI.getAsJSON('w3').Name, velmarAPI.getAsJSON('w4').Name,"
            " velmarAPI.setAsComposite('c-slabs', true), velmarAPI.setAsComposite('c-slabs', true),"
            " velmarAPI.getTasksByObjectList('c-slabs;'), velmarAPI.setAsComposite('w1', true)]",
            "[\"Renamed\",\"Renamed\",1,0,[],-1]");
        // The count covers objects really deleted: the unknown entry, the empty one and the second
        // w4 add nothing, which leaves 1.
        row("deleting objects spares model roots",
            "[velmarAPI.deleteObjects(velmarAPI.getRootNodeByModel('m-site') + ';'),"
            " velmarAPI.deleteObjects('w4;nothing;;w4;'), velmarAPI.hasElement('w4')]",
            "[0,1,false]");
        // An unknown object answers a map with the key ERROR, not null, so a script has to look
        // for that key.
        row("objects as maps",
            "var j = velmarAPI.getAsJSON('s1');"
            "[j.ID, j.ElementType, j.vertexList.length, velmarAPI.getAsJSON('w1-door').ElementType,"
            " velmarAPI.getAsJSON('nothing')]",
            "[\"s1\",\"surface\",12,\"opening\",{\"ERROR\":\"Could not find object (nothing)\"}]");
        // Names are case-sensitive and listed with capitals first, hence B, a, b. The final list
        // is read after the lookup of the cleared name b and is still empty, so reading a missing
        // name does not create it.
        row("temporary values",
            "velmarAPI.setTempValue('b', 2); velmarAPI.setTempValue('B', 'x'); velmarAPI.setTempValue('a', 1);"
            "var names = velmarAPI.getListOfTempValues(); var none = velmarAPI.getTempValue('zz');"
            "velmarAPI.clearListOfTempValues();"
            "[names, velmarAPI.getTempValue('b') == null, none == null, velmarAPI.getListOfTempValues()]",
            "[[\"B\",\"a\",\"b\"],true,true,[]]");
        // Each answer is the nesting depth after the call. An end without a start stays at 0
        // instead of going negative, and an unknown domain answers -1.
        row("transactions nest",
            "[velmarAPI.endProjectTransaction(), velmarAPI.startProjectTransaction(),"
            " velmarAPI.startProjectTransaction('geometry'), velmarAPI.endProjectTransaction(),"
            " velmarAPI.endProjectTransaction(), velmarAPI.startProjectTransaction('xyz')]",
            "[0,1,2,1,0,-1]");
        // The task comes back with an identifier other than the t2 in its XML, while the generic
        // object keeps 'fresh'. Scripts must therefore go on with the returned identifier. An
        // unknown parent gives \"-1\" and an unknown tag \"-10\".
        row("objects from XML",
            "var task = velmarAPI.createObjectFromXml('t1', \"<task ID='t2' name='Sub'/>\");"
            "var g = velmarAPI.createObjectFromXml('c-walls', \"<genericObject ID='fresh' name='G'/>\");"
            "[task != 't2' && task.length > 0, velmarAPI.getParent(task), velmarAPI.getDomainByElement(task),"
            " g, velmarAPI.createObjectFromXml('nothing', '<task/>'),"
            " velmarAPI.createObjectFromXml('c-walls', '<nothing/>'),"
            " velmarAPI.createObjectFromXml('w1', \"<genericObject name='G'/>\") != '-1']",
            "[true,\"t1\",\"activities\",\"fresh\",\"-1\",\"-10\",true]");
        // The first three matrix numbers are the image of the x axis, so '0 1' takes the point
        // (1,0,0) of w1 to (0,1,0). A rotate without m changes nothing. Missing scale factors
        // count as 0: sx='2' alone turns (0,1,1) into (0,0,0). A container answers -2 and its wall
        // keeps its place. Coordinates are rounded to nine decimals so that tiny floating-point
        // residues do not break the text comparison.
        row("transformations",
            "function at(id) { return velmarAPI.getPointList(id).map(function(p) {"
            " return [p.x, p.y, p.z].map(function(v) { return Math.round(v * 1e9) / 1e9; }); }); }"
            "var rot = \"<t><rotate x='0' y='0' z='0' m='0 1 0 -1 0 0 0 0 1'/></t>\";"
            "[velmarAPI.transformObject('s3', rot), at('s3'),"
            " velmarAPI.transformObject('s3', \"<rotate x='5' y='5' z='5'/>\"), at('s3')[1],"
            " velmarAPI.transformObject('s3', \"<scale sx='2'/>\"), at('s3')[1],"
            " velmarAPI.transformObject('c-walls', \"<scale sx='2'/>\"), at('w1')[1],"
            " velmarAPI.transformObject('nothing', ''),"
            " velmarAPI.transformObject('w1', \"<rotate m='0 1'/>\"), at('w1')[1]]",
            "[1,[[0,0,1],[0,1,1],[-1,0,1],[-1,1,1]],1,[0,1,1],1,[0,0,0],-2,[1,0,0],-1,1,[0,1,0]]");
        // The range is checked before the element: an empty or missing range gives \"-3\" even for
        // an unknown alignment. The stations start at 100, so [50, 100] meets them in a single
        // point, nothing is left after clipping, and the answer is \"-4\".
        row("regions",
            "[velmarAPI.addRegionToAlignment('axis', {range: [110, 110]}),"
            " velmarAPI.addRegionToAlignment('nothing', {}),"
            " velmarAPI.addRegionToAlignment('nothing', {range: [1, 2]}),"
            " velmarAPI.addRegionToAlignment('axis', {range: [50, 100]}),"
            " velmarAPI.addRegionToAlignment('w1', {range: [1, 2]})]",
            "[\"-3\",\"-3\",\"-1\",\"-4\",\"-1\"]");
        // The range [90, 105] is cut to [100, 105]. Adding 108 to 112 leaves a gap that 104 to 109
        // closes, giving [100, 112]; removing 102 to 103 splits it again. Removing all ranges
        // answers 2, the number of pieces, and leaves the region itself in place, so the next call
        // still removes 1 region.
        row("a region clipped to the stations",
            "var r = velmarAPI.addRegionToAlignment('axis', {range: [90, 105], name: 'Zone', value: 12.5});"
            "[velmarAPI.getRangesOfRegion('axis', r), velmarAPI.getValueOfAlignmentRegion('axis', r),"
            " velmarAPI.addRangeToRegion(r, 108, 112), velmarAPI.addRangeToRegion(r, 104, 109, 'axis'),"
            " velmarAPI.getRangesOfRegion('axis', r), velmarAPI.removeRangeFromRegion(r, 102, 103),"
            " velmarAPI.getRangesOfRegion('axis', r), velmarAPI.addRangeToRegion(r, 5, 5),"
            " velmarAPI.addRangeToRegion('nothing', 1, 2), velmarAPI.addRangeToRegion('nothing', 1, 2,"
            " 'axis'), velmarAPI.removeAllRangesFromRegion(r), velmarAPI.getRangesOfRegion('axis', r),"
            " velmarAPI.removeAllRegionsFromAlignment('axis'), velmarAPI.removeAllRegionsFromAlignment("
            "'axis'), velmarAPI.removeAllRegionsFromAlignment('w1')]",
            "[[[100,105]],12.5,1,1,[[100,112]],1,[[100,102],[103,112]],-3,-1,-2,2,[],1,0,-1]");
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

    // The numbers of a script that place geometry: a good one is taken, one that is no number
    // or lies beyond any site is refused and changes nothing.
    void placementsBeyondAnySiteChangeNothing_data()
    {
        // The same value is needed in two spellings: number is a script literal, text stands
        // inside an XML attribute.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The last entry counts regions: the first one, three from offset, offsetZ and width, and
        // one from the range ending at the number make 5. When the number is refused, only the
        // first region remains.
        const QString kept = QStringLiteral("[1,1,true,[true,true,true,true],1,1,5]");
        const QString refused = QStringLiteral("[-3,-3,false,[false,false,false,false],-3,-3,1]");
        QTest::newRow("good") << "105" << "105" << kept;
        QTest::newRow("nan") << "NaN" << "nan" << refused;
        QTest::newRow("inf") << "Infinity" << "inf" << refused;
        QTest::newRow("-inf") << "-Infinity" << "-inf" << refused;
        // This number is finite, so a check for NaN and infinity alone would let it through; the
        // slots need a limit on size as well.
        QTest::newRow("1e300") << "1e300" << "1e300" << refused;
        // As a script literal this overflows to Infinity, while the XML attribute keeps the
        // digits, so the two parsers meet the overflow separately.
        QTest::newRow("1e400") << "1e400" << "1e400" << refused;
    }

    void placementsBeyondAnySiteChangeNothing()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // An identifier is longer than two characters and a code such as \"-3\" is not, which is
        // what the tests for length > 2 rely on. The point lists are compared as JSON text because
        // two arrays in a script are never equal by value.
        const QString script = QStringLiteral(
            "var before = JSON.stringify(velmarAPI.getPointList('s3'));"
            "var moved = [velmarAPI.transformObject('s3', \"<translate dx='%2'/>\"),"
            " velmarAPI.transformObject('s3', \"<rotate m='1 0 0 0 1 0 0 0 %2'/>\")];"
            "moved.push(JSON.stringify(velmarAPI.getPointList('s3')) != before);"
            "var r = velmarAPI.addRegionToAlignment('axis', {range: [101, 102]});"
            "var made = ['offset', 'offsetZ', 'width'].map(function(key) {"
            " var setting = {range: [101, 102]}; setting[key] = %1;"
            " return velmarAPI.addRegionToAlignment('axis', setting).length > 2; });"
            "made.push(velmarAPI.addRegionToAlignment('axis', {range: [101, %1]}).length > 2);"
            "moved.concat([made, velmarAPI.addRangeToRegion(r, 101, %1),"
            " velmarAPI.removeRangeFromRegion(r, -%1, 101),"
            " velmarAPI.getRegionsOfAlignment('axis').length])")
                                   .arg(number, text);
        QCOMPARE(harness.evaluate(script), expected);
    }

    // The slot answers the identifier of what it made, also where the domain makes it.
    void documentContainersFromXmlAnswerTheirIdentifier()
    {
        bimTestSupport::ScriptProject scripted;
        domainDocuments::DocumentProject* documents
            = scripted.project.getDomainDocuments()->getProject();
        domainDocuments::DocumentModel* model = documents->createModel();
        const QString root = model->getRoot()->getID();
        testSupport::TempFolder folder;
        // The documentDir element refers to a folder on disk, so the folder and a file in it must
        // exist before the script runs.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("plans")));
        folder.writeFile(QStringLiteral("plans/a.pdf"), "pdf");
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // The parent lookups matter more than the lengths: they answer the root only if each
        // returned text really names an element placed below it.
        const QString script = QStringLiteral(
            "var c = velmarAPI.createObjectFromXml('%1', '<container name=\"Plans\"/>');"
            "var d = velmarAPI.createObjectFromXml('%1', '<documentDir path=\"%2\"/>');"
            "[c.length > 2, velmarAPI.getParent(c), velmarAPI.getDomainByElement(c),"
            " d.length > 2, d != c, velmarAPI.getParent(d)]")
                                   .arg(root, folder.filePath(QStringLiteral("plans")));
        QCOMPARE(harness.evaluate(script),
            QStringLiteral("[true,\"%1\",\"documents\",true,true,\"%1\"]").arg(root));
    }

    void regionNamesCarryTheValueInTheLocale()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        const QString script = QStringLiteral(
            "var a = velmarAPI.addRegionToAlignment('axis', {range: [101, 102], name: 'Zone', value: 12.5});"
            "var b = velmarAPI.addRegionToAlignment('axis', {range: [101, 102], value: 3});"
            "var c = velmarAPI.addRegionToAlignment('axis', {range: [101, 102], name: 'Plain'}); [a, b, c]");
        // The engine is used directly here because the raw identifiers are needed for the lookup
        // in C++, not the serialised text that the harness returns.
        const QStringList ids = harness.engine.evaluate(script).toVariant().toStringList();
        // This stops the test before the indexed reads below if a call gave no identifier list.
        QCOMPARE(ids.size(), 3);
        const auto nameOf = [&](const QString& id) {
            return scripted.fixture.alignment->findRegion(id)->getName();
        };
        // The value is appended with three decimals, 12.5 becoming 12.500. Without a name the
        // value stands alone, and without a value the name is left unchanged.
        QCOMPARE(nameOf(ids.at(0)), QStringLiteral("Zone 12.500"));
        QCOMPARE(nameOf(ids.at(1)), QStringLiteral("3.000"));
        QCOMPARE(nameOf(ids.at(2)), QStringLiteral("Plain"));
        // The name is composed when the region is made, so the locale has to change before the
        // next call.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString german = harness.engine
                                   .evaluate(QStringLiteral("velmarAPI.addRegionToAlignment('axis', "
                                                            "{range: [101, 102], name: 'Zone', value: 12.5})"))
                                   .toString();
        QCOMPARE(nameOf(german), QStringLiteral("Zone 12,500"));
    }
};

VELMAR_TEST(TestAutomationApiModels)
#include "tst_automationapimodels.moc"
