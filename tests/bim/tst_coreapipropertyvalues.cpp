/*
 * Each data row pairs a script with the JSON text its result must have. For each row
 * slotsAnswerScripts builds a new fixture project, adds a formula, a dated history and a unit to
 * it, and lets the harness evaluate the script against a CoreAPI on that project. The rows
 * therefore depend on values set in the test body, not just on the fixture. A second test reads
 * the error lines that the harness collects when a script calls a deprecated overload.
 */
#include "scriptharness.h"

#include <domainBim/coreapi.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

// Property values, sources, units, inheritance and ranges as scripts read them through the core
// level of "velmarAPI", against the script fixture project (walls w1 to w4 with "Material"
// and "Height"; w1-door is the opening of w1).
class TestCoreApiPropertyValues : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each data row too. The test body changes a type found through a
    // static lookup, so process-wide state is reset between rows.
    void cleanup() { testSupport::resetSingletons(); }

    void slotsAnswerScripts_data()
    {
        bimTestSupport::addScriptColumns();
        // The streaming order must match the columns: first the script, then the expected text, as
        // slotsAnswerScripts fetches them.
        const auto row = [](const char* name, const QString& script, const QString& expected) {
            QTest::newRow(name) << script << expected;
        };
        // The test body stores "=1+1" in Calc. Reading the value evaluates it to 2, while the
        // source keeps the text with its equals sign.
        row("value and source of a formula",
            "[velmarAPI.getPropertyValue('w2', 'Calc', 'xs:double'),"
            " velmarAPI.getPropertySource('w2', 'Calc', 'xs:double')]",
            "[2,\"=1+1\"]");
        row("unknown datatype name", "velmarAPI.getPropertyValue('w1', 'Height', 'xs:text')",
            "undefined");
        // The door takes 3 from w1. With the last argument false nothing is inherited, so the
        // source is null. The wall itself and the project id both report false.
        row("inherited from the wall",
            "[velmarAPI.getPropertyValue('w1-door', 'Height', 'xs:double'),"
            " velmarAPI.getPropertySource('w1-door', 'Height', 'xs:double', false),"
            " velmarAPI.isPropertyInherited('w1-door', 'Height', 'xs:double'),"
            " velmarAPI.isPropertyInherited('w1', 'Height', 'xs:double'),"
            " velmarAPI.isPropertyInherited('GlobalProject', 'Height', 'xs:double')]",
            "[3,null,true,false,false]");
        // A property without a value gives an empty text, not undefined. The unit "m" comes from
        // setUnit in the test body; an unregistered type has an empty unit.
        row("value as text and units, with the deprecation lines",
            "[velmarAPI.getPropertyValueAsString('w3', 'Height', 'xs:double'),"
            " velmarAPI.getPropertyValueAsString('w3', 'Nothing', 'xs:double'),"
            " velmarAPI.getPropertyUnit('w3', 'Height', 'xs:double'),"
            " velmarAPI.getPropertyUnit('Height', 'xs:double'),"
            " velmarAPI.getPropertyUnit('Unregistered', 'xs:double')]",
            "[\"2.5\",\"\",\"m\",\"m\",\"\"]");
        // Ids are split at semicolons, and blank entries do no harm. Equal texts collapse to one,
        // while heights 3 and 2.5 become "[2.500/3.000]". The leading space in ' w1' is not
        // trimmed, so no object matches.
        row("range over objects",
            "[velmarAPI.getPropertyValueRange('w1; ;w2;', 'Material', 'xs:string'),"
            " velmarAPI.getPropertyValueRange('w1;w3', 'Height', 'xs:double', 'geometry'),"
            " velmarAPI.getPropertyValueRange(' w1', 'Material', 'xs:string'),"
            " velmarAPI.getPropertyValueRange('c-slabs', 'Material', 'xs:string')]",
            "[\"Concrete\",\"[2.500/3.000]\",\"\",\"\"]");
        // A repeated placeholder is listed once, at its first position. An empty opening delimiter
        // gives an empty list.
        row("placeholders",
            "[velmarAPI.extractPropertyNames('a [[x##xs:double]] b [[y]] [[x##xs:double]]'),"
            " velmarAPI.extractPropertyNames('<a> <b>', '<', '>'),"
            " velmarAPI.extractPropertyNames('[[x]]', '', ']]')]",
            "[[\"x##xs:double\",\"y\"],[\"a\",\"b\"],[]]");
        // Height 3 times 2 gives 6. The error number tells which object is unknown: -1 for the
        // first id, -2 for the second.
        row("formulas",
            "[velmarAPI.evaluateFormula('[[Height##xs:double]] * 2', 'w1'),"
            " velmarAPI.evaluateFormula('1', 'nobody'),"
            " velmarAPI.evaluateFormula('1', 'w1', 'nobody')]",
            "[6,\"ERROR#-1\",\"ERROR#-2\"]");
        // Texts are inserted with quotes, numbers without. Missing values become 0.0 or '' so that
        // the code still parses. Placeholders with the activities domain, no datatype or the void
        // datatype stay untouched.
        row("code templates",
            "velmarAPI.prepareJsCode(\"h = [[Height##xs:double]]; m = [[Material##xs:string]];"
            " n = [[Nope##xs:double]]; s = [[Nope##xs:string]]; c = [[Calc##xs:double]];"
            " [[Material##xs:string##activities]] [[x]] [[Height##void]]\", 'w2')",
            "\"h = 3; m = 'Concrete'; n = 0.0; s = ''; c = 2; [[Material##xs:string##activities]]"
            " [[x]] [[Height##void]]\"");
        // The third argument sets two decimals. A fifth argument of 0 gives the bare "2.50";
        // without it the text is padded on the left to ten characters.
        row("code templates with decimals and quotes",
            "[velmarAPI.prepareJsCode('[[Height##xs:double##geometry]]', 'w3', 2, '%1', 0),"
            " velmarAPI.prepareJsCode('[[Height##xs:double]]', 'w3', 2, '%1'),"
            " velmarAPI.prepareJsCode('[[Material##xs:string]]', 'nobody')]",
            "[\"2.50\",\"      2.50\",\"ERROR#-1\"]");
        // Value holds the source "=1+1", not the result 2. The name filter accepts a wildcard but
        // respects case, so 'material' finds nothing. Empty and unknown ids give empty lists.
        row("listings of an object",
            "var values = velmarAPI.getPropertyValuesByObject('w2', 'Calc');"
            "var types = velmarAPI.getPropertyTypesByObject('w1', 'M*');"
            "[values.length, values[0].Name, values[0].Value, values[0].isInherited,"
            " types.list.length, types.list[0].pName, types.list[0].pDomain,"
            " velmarAPI.getPropertyValuesByObject('').length,"
            " velmarAPI.getPropertyTypesByObject('nobody').list.length,"
            " velmarAPI.getPropertyTypesByObject('w1', 'material').list.length]",
            "[1,\"Calc\",\"=1+1\",false,1,\"Material\",\"geometry\",0,0,0]");
        // JavaScript months count from 0, hence the + 1. The list ascends, and each date stands at
        // 12 hours; neither the undated value nor "Status@soon" appears.
        row("history dates",
            "velmarAPI.getPropertyDateList('w4', 'Status', 'xs:string').map(function(d) {"
            " return d.getFullYear() + '-' + (d.getMonth() + 1) + '-' + d.getDate() + ' ' +"
            " d.getHours(); })",
            "[\"2021-1-10 12\",\"2021-3-15 12\"]");
        // February lies between the two dated entries and yields the January value. A day before
        // both falls back to the undated value, and a name without a date gives the latest.
        row("history values",
            "[velmarAPI.getPropertyValueByDate('w4', 'Status@2021-02-01', 'xs:string'),"
            " velmarAPI.getPropertyValueByDate('w4', 'Status@2020-12-31', 'xs:string'),"
            " velmarAPI.getPropertyValueByDate('w4', 'Status', 'xs:string'),"
            " velmarAPI.getPropertyDateListAsJSON('w4', 'Status', 'xs:string').list.length,"
            " isNaN(velmarAPI.getPropertyFirstDate('w4', 'Status', 'xs:string', true).getTime())]",
            "[\"early\",\"none\",\"late\",3,true]");
        // The sort makes the comparison independent of delivery order. These texts use a decimal
        // comma, unlike getPropertyValueAsString.
        row("distinct value texts",
            "velmarAPI.getPropertyValueList('Height', 'xs:double', 0).sort()",
            "[\"2,5000\",\"3,0000\",\"4,0000\"]");
    }

    void slotsAnswerScripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        bimTestSupport::ScriptProject scripted;
        scripted.fixture.setValue(
            QStringLiteral("w2"), QStringLiteral("Calc"), model::DataTypeDouble, "=1+1");
        // Stored out of date order, so the ascending list in "history dates" can't come from
        // insertion order.
        const QList<QPair<const char*, const char*>> history {{"Status", "none"},
            {"Status@2021-03-15", "late"}, {"Status@2021-01-10", "early"}, {"Status@soon", "x"}};
        for (const auto& entry : history) {
            scripted.fixture.setValue(QStringLiteral("w4"), QString::fromLatin1(entry.first),
                model::DataTypeString, QString::fromLatin1(entry.second));
        }
        // The lookup yields null for an unregistered type; the check ends the test before the
        // pointer is used.
        model::PropertyType* height
            = model::PropertyType::lookupByName(QStringLiteral("Height"), model::DataTypeDouble);
        QVERIFY(height);
        height->setUnit(QStringLiteral("m"));
        // Declared before the harness that receives its address, so it is destroyed after it.
        domainBim::CoreAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        QCOMPARE(harness.evaluate(script), expected);
    }

    // Two identical calls must give four lines: each call reports its own signature and then the
    // replacement, and a repetition is not suppressed.
    void deprecatedSlotsSayWhatToUse()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::CoreAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        harness.evaluate("velmarAPI.getPropertyUnit('w1', 'Height', 'xs:double');"
                         "velmarAPI.getPropertyUnit('w1', 'Height', 'xs:double')");
        const QStringList lines = harness.progress.errors;
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0),
            QStringLiteral("USE OF DEPRECATED METHOD [QString domainBim::CoreAPI::getPropertyUnit("
                           "QString,QString,QString,bool)]"));
        QCOMPARE(lines.at(1), QStringLiteral("Use CoreAPI::getPropertyUnit(QString,QString) instead!"));
    }
};

VELMAR_TEST(TestCoreApiPropertyValues)

#include "tst_coreapipropertyvalues.moc"
