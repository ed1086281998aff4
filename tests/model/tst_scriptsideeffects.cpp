/*
 * Feeds script texts to ScriptSideEffects::leavesNoTrace and checks the verdict, without running
 * any script itself. One table holds scripts that must be accepted, the other scripts that must be
 * refused. Qt Test pairs each check with the function of the same name plus "_data" and calls it
 * once per row. Refusal means only that a script may leave something behind, so some rows that
 * change nothing lasting are refused too.
 */
#include <model/scriptsideeffects.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using model::ScriptSideEffects;

// Q_OBJECT in a .cpp file needs the moc include at the end, after the class is complete.
class TestScriptSideEffects : public QObject
{
    Q_OBJECT

private slots:
    void harmlessScripts_data()
    {
        // The column name and type must match the QFETCH in the check, or the fetch fails at run
        // time.
        QTest::addColumn<QString>("code");
        QTest::newRow("arithmetic") << "2.5*4 + 1e-3 - .5 / 0x1F % 3";
        QTest::newRow("built-ins") << "Math.round(Math.max(2, 7) * 100) / 100 + parseFloat('1,5')";
        QTest::newRow("texts") << "'a\\'b'.substring(1).toUpperCase() + \"c\".concat('d')";
        QTest::newRow("conditions") << "1 > 2 ? 'a' : (3 <= 4 && 5 !== 6) ? 'b' : 'c'";
        QTest::newRow("blocks") << "if (typeof x == 'undefined') { 1 } else { 2 }; { 3 }";
        QTest::newRow("loop") << "while (false) {} do {} while (false)";
        QTest::newRow("switch") << "switch (2) { case 1: 'a'; break; default: 'b' }";
        QTest::newRow("dates") << "new Date(2024, 1, 1).getFullYear() + Date.UTC(2020, 0)";
        QTest::newRow("arrays and reads") << "[1, 2][0] + Math['PI'] + [3, 4].join('-')";
        QTest::newRow("comments") << "1 /* a = 2 */ + 2 // b = 3";
        // A slash after a closing parenthesis is division here: 6 / 3 / 6. The row with a
        // condition in the other table has a slash there that starts a pattern.
        QTest::newRow("division after a group") << "(4 + 2) / 3 / [6][0]";
        QTest::newRow("variables")
            << "var v = 5; var u; v *= 2; u = v - 1; for (var i = 0; i < 3; i += 1) u = u + i; u";
        // Script declarations are hoisted, so w = 3 already writes to the declared variable.
        QTest::newRow("variable declared later") << "w = 3; var w; w";
    }

    void harmlessScripts()
    {
        QFETCH(QString, code);
        QVERIFY(ScriptSideEffects::leavesNoTrace(code));
    }

    void scriptsThatMayLeaveTraces_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("global") << "zz = 41";
        QTest::newRow("compound assignment") << "Math.PI += 1";
        QTest::newRow("increment") << "Math.x++";
        QTest::newRow("undeclared after a variable") << "var v = 5; zz = v";
        QTest::newRow("member of a variable") << "var v = Math; v.x = 1";
        // The accepted rows call Math.max, but here the bare name max holds another function, so a
        // known name alone proves nothing.
        QTest::newRow("variable under a harmless name")
            << "var max = Object.defineProperty; max(Math, 'x', Math)";
        QTest::newRow("variable constructed")
            << "var Date = Object.defineProperty; new Date(Math, 'x', Math)";
        // Refused although v is declared, whereas v *= 2 is accepted above.
        QTest::newRow("step of a variable") << "var v = 1; v++";
        // Only names right after "var" count: a line break may end the declaration.
        QTest::newRow("second of a list") << "var a = 1\nb, zz = 5";
        QTest::newRow("declaration in a text") << "var a = 'var zz'; zz = 1";
        QTest::newRow("declaration in a comment") << "/* var zz */ zz = 1";
        QTest::newRow("function") << "function f() {} f()";
        QTest::newRow("delete") << "delete Math.max";
        // The loop head writes to Math.x on each pass without any assignment sign.
        QTest::newRow("for in") << "for (Math.x in [1]) 0";
        QTest::newRow("catch binding") << "try { throw Object.defineProperty } catch (max) { 0 }";
        QTest::newRow("other call") << "Object.defineProperty(Math, 'x', Math)";
        QTest::newRow("call through call") << "[].push.call(Math, 1)";
        QTest::newRow("call of a result") << "(0, Object.defineProperty)(Math, 'x', Math)";
        QTest::newRow("call of an element") << "[Object.defineProperty][0](Math, 'x', Math)";
        QTest::newRow("object literal") << "({max: Object.defineProperty}).max(Math, 'x', Math)";
        QTest::newRow("object literal after a colon")
            << "1 ? 0 : {max: Object.defineProperty}.max(Math, 'x', Math)";
        QTest::newRow("regular expression") << "/(a)/.exec('a')";
        QTest::newRow("text method with a pattern") << "'a'.replace('a', 'b')";
        QTest::newRow("parse with a reviver") << "JSON.parse('[1]', Object.defineProperty)";
        // Read as division, the slash would let the first quote open a text that reaches the last
        // one and hides Math.x = 1.
        QTest::newRow("regular expression after a condition") << "if (1) /'/; Math.x = 1; //'";
        QTest::newRow("escaped name") << "\\u0065val('x = 1')";
        QTest::newRow("name outside ASCII") << QString::fromUtf8("\xc3\xa9 = 1");
        QTest::newRow("construction") << "new Function('x = 1')";
        // 0x1e is a whole hexadecimal number, 30. Taking e+ for an exponent would swallow the
        // start of new.
        QTest::newRow("construction without parentheses") << "0x1e+new Function";
        QTest::newRow("open comment") << "1 /* x";
        QTest::newRow("open text") << "'abc";
        QTest::newRow("unbalanced") << "1)";
    }

    void scriptsThatMayLeaveTraces()
    {
        QFETCH(QString, code);
        QVERIFY(!ScriptSideEffects::leavesNoTrace(code));
    }
};

VELMAR_TEST(TestScriptSideEffects)

#include "tst_scriptsideeffects.moc"
