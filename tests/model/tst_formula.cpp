/*
 * Exercises property values that are formulas: aggregates such as =SUM over a container tree, sums
 * over linked objects, and free script expressions with [[name##type]] placeholders. Two fixtures
 * feed the tests: Site builds the tree for the aggregates, Sheet holds one element whose values
 * the scripts refer to. Values are written straight to the repository and read back through the
 * project, which evaluates them on the way. Aggregate results stay cached until an update bracket
 * closes or a change is notified, so the order of writes, brackets and reads is part of what many
 * tests check.
 */
#include <model/domainmask.h>
#include <model/formula.h>
#include <model/formulaengine.h>
#include <model/objectlinks.h>
#include <model/project.h>
#include <model/property.h>
#include <model/scripttimelimit.h>

#include <basic/progress.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <modelTestSupport/typeprovider.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QColor>
#include <QScriptEngine>
#include <QtTest>

namespace {

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

// The keys name a double, yet the tests store formula texts under them too. A property's type
// describes the value it stands for, and the stored value may be a string such as "=SUM".
const model::PropertyTypeKey Area(QStringLiteral("Area"), model::DataTypeDouble);
const model::PropertyTypeKey Result(QStringLiteral("Result"), model::DataTypeDouble);

// Stores the value in the project repository without an update bracket, so cached formula
// results stay until the test closes one.
void setValue(model::IProject& project, model::Element* element, const QString& name, int dataType,
    const QVariant& value)
{
    project.getRepository()->setProperty(element->getID(),
        model::PropertyType::createTypedProperty(
            name, dataType, model::DomainAll, QString(), true, value));
}

// Takes name and type from the key, so that a value is written under exactly the key evaluated()
// later reads. A value stored under the same name with another type would be a different property.
void setValue(model::IProject& project, model::Element* element, const model::PropertyTypeKey& key,
    const QVariant& value)
{
    setValue(project, element, key.getName(), key.getDataType(), value);
}

// The first flag asks for formulas to be evaluated; with false the formula text itself comes back.
// The last argument is the set of aggregate names to skip, empty here so that all of them run.
// With asText a double comes back as formatted text, such as "5,0000" for 5.
QVariant evaluated(model::IProject& project, model::IContainerObject* node,
    const model::PropertyTypeKey& key, bool asText = false)
{
    return project.getPropertyValue(node, key, true, true, nullptr, asText, {});
}

// A site with three visible elements, a hidden one and a sub-container that holds a value of
// its own, two elements with values and one that only inherits the sub-container's value:
//
//   site: a 1, b 2, hidden 100, sub 10 { d 3, e -2, g (inherits 10) }
struct Site
{
    // Hiding and all writes happen before the first evaluation, so no cached sum can exist yet and
    // no update bracket is needed. g deliberately gets no value: it is what tells the inherited
    // variants of the formulas from the plain ones.
    Site()
        : project(&global)
    {
        global.addProject(&project);
        model = project.createModel(QStringLiteral("model"));
        site = model->addContainer(QStringLiteral("site"));
        a = model->addElement(QStringLiteral("a"), site);
        b = model->addElement(QStringLiteral("b"), site);
        hidden = model->addElement(QStringLiteral("hidden"), site);
        sub = model->addContainer(QStringLiteral("sub"), site);
        d = model->addElement(QStringLiteral("d"), sub);
        e = model->addElement(QStringLiteral("e"), sub);
        g = model->addElement(QStringLiteral("g"), sub);
        hidden->setVisible(false);
        setValue(project, a, Area, 1.0);
        setValue(project, b, Area, 2.0);
        setValue(project, hidden, Area, 100.0);
        setValue(project, sub, Area, 10.0);
        setValue(project, d, Area, 3.0);
        setValue(project, e, Area, -2.0);
    }

    // The project is built with a pointer to global, so global must be declared first. Members are
    // constructed in this order and destroyed in reverse, which lets global outlive the project.
    TestGlobalProject global;
    TestProject project;
    // These pointers come from the create and add calls of the project, the model and the
    // containers. The fixture only keeps them for the tests and never deletes them.
    TestModel* model;
    TestContainer* site;
    TestElement* a;
    TestElement* b;
    TestElement* hidden;
    TestContainer* sub;
    TestElement* d;
    TestElement* e;
    TestElement* g;
};

// One element with plain values and formulas for script formulas to refer to.
struct Sheet
{
    // The domain decides how placeholders ending in ##geometry are treated: in the default
    // geometry project they make the script fail, in another domain they refer to linked objects.
    explicit Sheet(int domain = model::DomainGeometry)
        : project(&global, domain)
    {
        global.addProject(&project);
        model = project.createModel(QStringLiteral("model"));
        element = model->addElement(QStringLiteral("w"));
        setValue(project, element, QStringLiteral("Width"), model::DataTypeDouble, 2.5);
        setValue(project, element, QStringLiteral("Height"), model::DataTypeInt, 4);
        setValue(project, element, QStringLiteral("Flag"), model::DataTypeBoolean, true);
        // A value that is itself a formula: 2.5 * 4 gives 10. A script naming [[Area##xs:double]]
        // therefore makes the project evaluate one formula inside another.
        setValue(project, element, QStringLiteral("Area"), model::DataTypeDouble,
            QStringLiteral("=[[Width##xs:double]]*[[Height##xs:int]]"));
    }

    // Overwrites the one Result property on each call, without an update bracket. That works
    // because results of script formulas are not kept the way aggregate sums are, so a test can
    // run one formula after the other on the same sheet.
    QVariant result(const QString& formula, bool asText = false)
    {
        setValue(project, element, Result, formula);
        return evaluated(project, element, Result, asText);
    }

    // As in Site, global comes first because the project is built with its address.
    TestGlobalProject global;
    TestProject project;
    TestModel* model;
    TestElement* element;
};

// Values that a model file brought for the element: one value under one key.
class FileValues : public modelTestSupport::TypeProvider
{
public:
    FileValues(const QString& name, int dataType, const QVariant& value)
        : m_value(model::PropertyType::createTypedProperty(
            name, dataType, model::DomainAll, QString(), true, value))
    {
    }

    // The node is ignored, so any object asked about gets this value. Name and type must both
    // match, otherwise the answer is null. The returned pointer stays owned by this provider,
    // which must therefore be removed from the project before it is destroyed.
    model::IProperty* getProperty(
        model::IContainerObject*, const QString& name, int dataType, bool, bool*) override
    {
        const model::PropertyTypeKey& key = m_value->getPropertyTypeKey();
        return key.getName() == name && key.getDataType() == dataType ? m_value.get() : nullptr;
    }

private:
    std::unique_ptr<model::IProperty> m_value;
};

// Reports cancellation as soon as two status texts have arrived. The caller is thus stopped at its
// second report, and the recorded texts show how far it had come.
class CancelAfter : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString&) override { }
    void status(const QString& text) override { statuses << text; }
    bool isCanceled() const override { return statuses.size() >= 2; }
    QStringList statuses;
};

} // namespace

// Each test makes its fixture as a local, so no project is carried over from one test to the next.
class TestFormula : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function and again before every data row, so each row
    // starts from reset singletons.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void namesColoursAndKinds()
    {
        TestProject project;
        QStringList names {QStringLiteral("before")};
        project.getFormulaNames(names);
        // The names are appended to what the list already holds, after a blank entry: "before"
        // stays in front.
        QCOMPARE(names,
            QStringList({"before", "", "=SUM", "=SUM_INH", "=AVG", "=AVG_INH", "=MINMAX",
                "=MINMAX_INH", "=SUM_LINKED"}));
        QStringList placeholders;
        project.getPlaceholders(placeholders);
        QVERIFY(placeholders.isEmpty());

        QCOMPARE(project.getFormulaColor("=SUM_INH"), QColor(100, 150, 50));
        QCOMPARE(project.getFormulaColor("=AVG"), QColor(200, 150, 50));
        QCOMPARE(project.getFormulaColor("=MINMAX_INH"), QColor(0, 140, 0));
        // =SUM_LINKED is recognised by its beginning, since its expression follows in brackets.
        // The other names must match exactly, including case: "=sum" and "=SUM " with a trailing
        // space get plain black.
        QCOMPARE(project.getFormulaColor("=SUM_LINKED([[a##xs:int]])"), QColor(50, 100, 150));
        QCOMPARE(project.getFormulaColor("=sum"), QColor(0, 0, 0));
        QCOMPARE(project.getFormulaColor("=SUM "), QColor(0, 0, 0));

        QVERIFY(project.isFormula("=MINMAX"));
        QVERIFY(project.isFormula("=SUM_LINKEDanything"));
        QVERIFY(!project.isFormula("=sum"));
        // isFormula() means the built-in aggregates. A script expression is evaluated as a formula
        // too, but is not one in the sense of this call.
        QVERIFY(!project.isFormula("=[[a##xs:int]]*2"));
        QVERIFY(!project.isFormula(QString()));
    }

    void placeholdersAndLiterals()
    {
        // Names come in order of first appearance and without duplicates, so the second [[x]] adds
        // nothing. The unclosed "[[open" is dropped.
        QCOMPARE(model::extractPlaceholders("[[x]]+[[y]]*[[x]] [[open", "[[", "]]"),
            QStringList({"x", "y"}));
        // The next opening is sought after the closing delimiter.
        QCOMPARE(
            model::extractPlaceholders("[[a[[b]] [[]]", "[[", "]]"), QStringList({"a[[b", ""}));
        QVERIFY(model::extractPlaceholders("no ]] here [[", "[[", "]]").isEmpty());
        // With equal delimiters a closing one never opens the next placeholder.
        QCOMPARE(model::extractPlaceholders("$a$b$c$", "$", "$"), QStringList({"a", "c"}));
        QCOMPARE(model::extractPlaceholders("%x%%y%", "%", "%"), QStringList({"x", "y"}));
        // After "$a$" the search goes on behind the closing sign: b is plain text, and the "$"
        // before c opens a placeholder that nothing closes. Only a remains, while the same text
        // with a final "$" above also gives c.
        QCOMPARE(model::extractPlaceholders("$a$b$c", "$", "$"), QStringList({"a"}));

        QCOMPARE(model::toScriptStringLiteral(QStringLiteral("it's a\\b\r\nc")),
            QStringLiteral("'it\\'s a\\\\b\\r\\nc'"));
        // U+2028 counts as a line end in older ECMAScript, where a raw one inside quotes would be
        // a syntax error, so it has to be written as an escape.
        QCOMPARE(model::toScriptStringLiteral(QString(QChar(0x2028))), QStringLiteral("'\\u2028'"));
        // Formatted numbers have a decimal comma, four decimals and no grouping of thousands.
        QCOMPARE(model::formatFormulaNumber(1234.5), QStringLiteral("1234,5000"));
    }

    void aggregateFormulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QVariant>("expected");
        // Sums add the sub-container's own value and its sum; the hidden element is left out.
        QTest::newRow("sum") << "=SUM" << QVariant(14.0);
        // The plain sum is 1 + 2 for a and b, 10 for sub itself, and 3 - 2 for d and e, which
        // makes 14. The inherited one also counts g with the 10 it takes over from sub, which
        // makes 24.
        QTest::newRow("sum inherited") << "=SUM_INH" << QVariant(24.0);
        // Averages and ranges count elements only, never a container's own value.
        QTest::newRow("average") << "=AVG" << QVariant(1.0);
        // Plain, the four elements with values give (1 + 2 + 3 - 2) / 4 = 1. Inherited, g joins as
        // a fifth with 10, so 14 / 5 = 2.8.
        QTest::newRow("average inherited") << "=AVG_INH" << QVariant(2.8);
        QTest::newRow("minmax") << "=MINMAX" << QVariant(QStringLiteral("-2 / 3"));
        // The 10 is the value g inherits, not sub's own. Without inheritance the largest value is
        // d's 3, as in the row above.
        QTest::newRow("minmax inherited") << "=MINMAX_INH" << QVariant(QStringLiteral("-2 / 10"));
    }

    void aggregateFormulas()
    {
        QFETCH(QString, formula);
        QFETCH(QVariant, expected);
        Site s;
        setValue(s.project, s.site, Area, formula);
        QCOMPARE(evaluated(s.project, s.site, Area), expected);
        // Without evaluation the formula is the value.
        QCOMPARE(s.project.getPropertyValue(s.site, Area, false, true, nullptr, false, {}),
            QVariant(formula));
        // Filters skip the aggregate formulas: no value.
        const QSet<QString> skip(
            model::aggregateFormulaNames().cbegin(), model::aggregateFormulaNames().cend());
        // A skipped formula gives an invalid value rather than its text, so a filter does not list
        // "=SUM" as if it were a value.
        QVERIFY(
            !s.project.getPropertyValue(s.site, Area, true, true, nullptr, false, skip).isValid());
    }

    void sumOfTextsAndHidingAChild()
    {
        Site s;
        const model::PropertyTypeKey count(QStringLiteral("Count"), model::DataTypeString);
        setValue(s.project, s.site, count, QStringLiteral("=SUM"));
        setValue(s.project, s.a, count, QStringLiteral("1"));
        setValue(s.project, s.b, count, QStringLiteral("2"));
        setValue(s.project, s.d, count, QStringLiteral("x"));
        // Texts are read as numbers: 1 + 2 for a and b, while d's "x" counts as 0 instead of
        // spoiling the sum. The result is a double although the property is a string.
        QCOMPARE(evaluated(s.project, s.site, count), QVariant(3.0));
        QCOMPARE(evaluated(s.project, s.site, count, true), QVariant(QStringLiteral("3,0000")));

        // Hiding is announced on the next tick, which drops the cached sums.
        s.project.setVisible(s.b, false);
        QCOMPARE(evaluated(s.project, s.site, count), QVariant(3.0));
        // forceUpdate() brings on the pending announcement at once, without waiting for the event
        // loop. Before it the cached 3 is still returned, after it only a's 1 is left.
        s.project.forceUpdate();
        QCOMPARE(evaluated(s.project, s.site, count), QVariant(1.0));
    }

    void cachesLastUntilTheOutermostHoldEnds()
    {
        Site s;
        setValue(s.project, s.site, Area, QStringLiteral("=SUM"));
        QCOMPARE(evaluated(s.project, s.site, Area), QVariant(14.0));
        setValue(s.project, s.a, Area, 101.0);
        // The write to a went past the project, so the cached 14 is still served although a is now
        // 101.
        QCOMPARE(evaluated(s.project, s.site, Area), QVariant(14.0));

        s.project.beginUpdate();
        s.project.beginUpdate();
        s.project.endUpdate();
        // The inner endUpdate() leaves one bracket open, so the cache must survive it. Dropping it
        // here would recalculate sums in the middle of a nested series of changes.
        QCOMPARE(evaluated(s.project, s.site, Area), QVariant(14.0));
        s.project.endUpdate();
        // Closing the outer bracket clears the cache: 101 + 2 + 10 + 3 - 2 = 114.
        QCOMPARE(evaluated(s.project, s.site, Area), QVariant(114.0));

        // A write through the project closes a bracket of its own.
        QCOMPARE(s.project.setPropertyValue(s.a->getID(), "Area", model::DataTypeDouble, 1.0), 1);
        // No beginUpdate() and endUpdate() are needed around setPropertyValue(): with a back at 1
        // the sum is 14 again right away.
        QCOMPARE(evaluated(s.project, s.site, Area), QVariant(14.0));
    }

    void averagesAndRangesWithoutValues()
    {
        Site s;
        const model::PropertyTypeKey depth(QStringLiteral("Depth"), model::DataTypeDouble);
        setValue(s.project, s.site, depth, QStringLiteral("=AVG"));
        QCOMPARE(evaluated(s.project, s.site, depth), QVariant(0.0));
        // Nothing was cached: a value found later counts at once.
        setValue(s.project, s.d, depth, 4.0);
        QCOMPARE(evaluated(s.project, s.site, depth), QVariant(4.0));

        setValue(s.project, s.site, depth, QStringLiteral("=MINMAX"));
        // The =AVG result above was found from a real value and may be cached, so the change to
        // =MINMAX is announced before the next read.
        s.project.notifyPropertiesChanged();
        QCOMPARE(evaluated(s.project, s.site, depth), QVariant(QStringLiteral("4 / 4")));
        const model::PropertyTypeKey none(QStringLiteral("None"), model::DataTypeDouble);
        setValue(s.project, s.site, none, QStringLiteral("=MINMAX"));
        // With no value at all the range shows its starting limits, 1e12 for the minimum and -1e12
        // for the maximum. Any value in between replaces both, as the 7 below does. Since that 7
        // is seen without a notification, the empty range was not cached.
        QCOMPARE(evaluated(s.project, s.site, none),
            QVariant(QStringLiteral("%L1 / %L2").arg(1e12).arg(-1e12)));
        setValue(s.project, s.a, none, 7.0);
        QCOMPARE(evaluated(s.project, s.site, none), QVariant(QStringLiteral("7 / 7")));
    }

    void averageOfAParentDoesNotDependOnCachedChildren()
    {
        Site s;
        setValue(s.project, s.site, Area, QStringLiteral("=AVG"));
        setValue(s.project, s.sub, Area, QStringLiteral("=AVG"));
        QCOMPARE(evaluated(s.project, s.site, Area), QVariant(1.0));
        s.project.notifyPropertiesChanged();
        // Evaluating sub first puts its own average in the cache: (3 - 2) / 2 = 0.5. The parent
        // must still average the four elements, (1 + 2 + 3 - 2) / 4 = 1, and not take sub's 0.5 as
        // one value among others, which would give 3.5 / 3. The first read above, with nothing
        // cached, has to agree.
        QCOMPARE(evaluated(s.project, s.sub, Area), QVariant(0.5));
        QCOMPARE(evaluated(s.project, s.site, Area), QVariant(1.0));
    }

    void aggregatesOutsideContainers()
    {
        Site s;
        setValue(s.project, s.a, Result, QStringLiteral("=SUM"));
        // a is an element and has no children to add up, so the result is invalid rather than 0.
        QVERIFY(!evaluated(s.project, s.a, Result).isValid());
        setValue(s.project, s.site, Result, QStringLiteral("=TOTAL"));
        model::IProperty* unknown
            = s.project.getProperty(s.site, Result.getName(), Result.getDataType(), false, nullptr);
        // Called directly with a name that is no aggregate: the answer is an invalid value, not an
        // error text.
        QVERIFY(!s.project.evaluateAggregateFormula(unknown, s.site).isValid());
        // A formula inside a sum that is no number counts as 0.
        setValue(s.project, s.b, Area, QStringLiteral("=SUM"));
        // b's =SUM has no result, as b is an element, so the usual 14 loses b's 2.
        QCOMPARE(s.project.sumValues(s.site, "Area", model::DataTypeDouble, false), 12.0);
    }

    void sumOfLinkedObjects()
    {
        // The formula sits in another domain; its objects link to geometry elements.
        Sheet sheet(model::DomainActivities);
        model::IProject& project = sheet.project;
        // The walls belong to no model. They are declared after the sheet and so destroyed before
        // it, which is why their links are removed at the end of the test.
        TestElement wall1(QStringLiteral("w1"), nullptr);
        TestElement wall2(QStringLiteral("w2"), nullptr);
        QHash<QString, QString> volumes {{"w1", "1.5"}, {"w2", "2"}};
        // Stands in for the lookup in the geometry project. It captures volumes by reference, so
        // the later change to volumes takes effect at the next evaluation.
        sheet.project.linkedPlaceholders = [&](const QString& text, model::IObject* linked) {
            QString script = text;
            return script.replace(
                QStringLiteral("[[Volume##xs:double##geometry]]"), volumes.value(linked->getID()));
        };
        const QString formula
            = QStringLiteral("=SUM_LINKED([[Volume##xs:double##geometry]]*[[Height##xs:int]])");
        setValue(project, sheet.element, Result, formula);
        // Without links there is nothing to add: the sum is 0, not an invalid value.
        QCOMPARE(evaluated(project, sheet.element, Result), QVariant(0.0));

        const QDateTime now = QDateTime::currentDateTime();
        project.getLinkSet()->addLinks(sheet.element, {&wall2, &wall1}, QStringLiteral("u"), now);
        // The expression is evaluated once per linked object. Volume comes from the wall, Height
        // from the element that holds the formula: 1.5 * 4 + 2 * 4 = 14.
        QCOMPARE(evaluated(project, sheet.element, Result), QVariant(14.0));
        QCOMPARE(evaluated(project, sheet.element, Result, true), QVariant("14,0000"));

        volumes.insert(QStringLiteral("w2"), QStringLiteral("unknownVolume"));
        const QString error = evaluated(project, sheet.element, Result).toString();
        QVERIFY2(error.startsWith("ERROR: ReferenceError"), qPrintable(error));
        // The first failing object makes the whole sum an error. The text names that object and
        // shows the expression with its placeholders already replaced, so the Height of 4 appears
        // in it.
        QVERIFY2(error.endsWith(" [w2/w2] [unknownVolume*4]"), qPrintable(error));
        project.getLinkSet()->removeObjects({&wall1, &wall2}, QStringLiteral("u"), now);
    }

    void scriptFormulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("number placeholder") << "=[[Width##xs:double]]*2" << QVariant(5.0);
        QTest::newRow("boolean placeholder") << "=[[Flag##xs:boolean]] ? 1 : 2" << QVariant(1.0);
        QTest::newRow("placeholder holding a formula")
            << "=[[Area##xs:double]]+1" << QVariant(11.0);
        // A missing number goes in as 0.0 and a missing text or date as an empty literal, so the
        // script stays valid even when the element lacks the property.
        QTest::newRow("missing number") << "=[[Missing##xs:double]]*2" << QVariant(0.0);
        QTest::newRow("missing text")
            << "='<' + [[Missing##xs:string]] + [[None##xs:date]] + '>'" << QVariant("<>");
        QTest::newRow("text result") << "='a' + 'b'" << QVariant("ab");
        QTest::newRow("plain script") << "=Math.max(2, 7)" << QVariant(7.0);
    }

    void scriptFormulas()
    {
        QFETCH(QString, formula);
        QFETCH(QVariant, expected);
        Sheet sheet;
        QCOMPARE(sheet.result(formula), expected);
    }

    // What one formula sets or replaces is gone when the next one runs.
    void formulasRunInTheirOwnScope()
    {
        Sheet sheet;
        // An assignment without var would normally create a global that outlives the script. The
        // typeof on the next line shows that it is gone.
        QCOMPARE(sheet.result("=zz = 41"), QVariant(41.0));
        QCOMPARE(sheet.result("=typeof zz"), QVariant("undefined"));
        QCOMPARE(sheet.result("=Math.max = function() { return -1; }; 0"), QVariant(0.0));
        QCOMPARE(sheet.result("=Math.max(2, 7)"), QVariant(7.0));
        // The result is that of the last statement, 5 * 2. At the top level of a script var also
        // makes a global, so v needs the same check as zz.
        QCOMPARE(sheet.result("=var v = 5; v * 2"), QVariant(10.0));
        QCOMPARE(sheet.result("=typeof v"), QVariant("undefined"));
        QCOMPARE(sheet.result("=String.prototype.charAt = 1; 0"), QVariant(0.0));
        QCOMPARE(sheet.result("=typeof 'a'.charAt"), QVariant("function"));
        QCOMPARE(sheet.result("=Object.prototype.yy = 1; 0"), QVariant(0.0));
        QCOMPARE(sheet.result("=typeof yy"), QVariant("undefined"));
        // RegExp.$1 keeps the group of the last match in the engine, a trace that no assignment in
        // the formula text shows. The exec result has length 2, the whole match and the group.
        QCOMPARE(sheet.result("=/(q)/.exec('q').length"), QVariant(2.0));
        QCOMPARE(sheet.result("=RegExp.$1"), QVariant(""));
        // Here Math is changed without an assignment to it: defineProperty is called under the
        // harmless name max. A look at function names alone would not notice it.
        QCOMPARE(sheet.result("=({max: Object.defineProperty}).max(Math, 'ww', {value: 3}); 0"),
            QVariant(0.0));
        // The quote belongs to the regular expression /'/ and the last one to a comment. Read as
        // an ordinary string, everything between the two quotes would vanish, and with it the
        // assignment to Math.vv, which really runs and gives 1.
        QCOMPARE(sheet.result("=if (1) /'/; Math.vv = 1; //'"), QVariant(1.0));
        QCOMPARE(sheet.result("=typeof Math.ww + typeof Math.vv"), QVariant("undefinedundefined"));
        // The line break ends the var statement, so uu = 2 is a separate assignment to a global
        // and not a second declared variable.
        QCOMPARE(sheet.result("=var a = 1\nuu = 2"), QVariant(2.0));
        QCOMPARE(sheet.result("=typeof uu"), QVariant("undefined"));
        // The project's own engine, which its scripts use, sees none of it.
        QVERIFY(!sheet.project.getScriptEngine()->globalObject().property("zz").isNumber());
    }

    // Formulas that cannot change anything share one engine.
    void aSecondFormulaReusesTheEngine()
    {
        Sheet sheet;
        QCOMPARE(sheet.result("=[[Width##xs:double]] * 2"), QVariant(5.0));
        // The formula before this line has already made the shared engine, so from here on the
        // counter moves only when a further one is made.
        const quint64 made = model::FormulaEngine::enginesMade();
        QCOMPARE(sheet.result("=Math.max([[Height##xs:int]], 7)"), QVariant(7.0));
        QCOMPARE(sheet.result("=isNaN(NaN) ? 'nan' : 'number'"), QVariant("nan"));
        // A declared variable does not cost an engine of its own, yet w must not be visible to the
        // next formula either. Width is 2.5, so the first branch gives 10.
        QCOMPARE(sheet.result("=var w = [[Width##xs:double]]; if (w > 1) { w * 4 } else { 0 }"),
            QVariant(10.0));
        QCOMPARE(sheet.result("=typeof w"), QVariant("undefined"));
        QCOMPARE(model::FormulaEngine::enginesMade(), made);
        // One that may leave something behind runs on an engine of its own.
        QCOMPARE(sheet.result("=zz = 3"), QVariant(3.0));
        QCOMPARE(model::FormulaEngine::enginesMade(), made + 1);
        QCOMPARE(sheet.result("=typeof zz"), QVariant("undefined"));
        // The formula after the separate engine runs on the shared one again: the counter stays at
        // made + 1, and zz is unknown there.
        QCOMPARE(model::FormulaEngine::enginesMade(), made + 1);
    }

    void numericValuesStayValues_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("formula text of a model file")
            << true << QVariant("='6*7'") << QVariant("='6*7'");
        // The user's formula is evaluated once, to the text 6*7. That text goes into the outer
        // formula as a string literal. Were it pasted in as script, the result would be 42, which
        // is what the next row gets from a real number formula.
        QTest::newRow("text result of the user's formula")
            << false << QVariant("='6*7'") << QVariant("6*7");
        QTest::newRow("number result of the user's formula")
            << false << QVariant("=6*7") << QVariant(42.0);
    }

    // A numeric value that a formula names goes in as a number or as a text, never as script;
    // only the formulas the project keeps for its objects are evaluated on the way.
    void numericValuesStayValues()
    {
        QFETCH(bool, fromFile);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        Sheet sheet;
        FileValues file(QStringLiteral("Volume"), model::DataTypeDouble, stored);
        if (fromFile)
            sheet.project.addPropertyProvider(&file, false);
        else
            setValue(sheet.project, sheet.element, QStringLiteral("Volume"), model::DataTypeDouble,
                stored);
        QCOMPARE(sheet.result("=[[Volume##xs:double]]"), expected);
        // The provider is a local declared after the sheet and is destroyed first, so the project
        // must let go of it here.
        if (fromFile)
            sheet.project.removePropertyProvider(&file);
    }

    void scriptResultsAsText()
    {
        Sheet sheet;
        QCOMPARE(sheet.result("=[[Width##xs:double]]*2", true), QVariant("5,0000"));
        QCOMPARE(sheet.result("='x'", true), QVariant("x"));
        const model::PropertyTypeKey count(QStringLiteral("Count"), model::DataTypeInt);
        setValue(sheet.project, sheet.element, count, QStringLiteral("=[[Height##xs:int]]*2"));
        // An xs:int result is written without decimals, unlike the 5,0000 of the double above. The
        // type of the property decides, as the script itself only knows doubles: 4 * 2 gives "8".
        QCOMPARE(evaluated(sheet.project, sheet.element, count, true), QVariant("8"));
        // Plain values: numbers of xs:double and xs:float formatted, others as their text.
        QCOMPARE(evaluated(sheet.project, sheet.element, {"Width", model::DataTypeDouble}, true),
            QVariant("2,5000"));
        QCOMPARE(evaluated(sheet.project, sheet.element, {"Height", model::DataTypeInt}, true),
            QVariant("4"));
        QCOMPARE(evaluated(sheet.project, sheet.element, {"Width", model::DataTypeDouble}),
            QVariant(2.5));
        QVERIFY(
            !evaluated(sheet.project, sheet.element, {"Nothing", model::DataTypeDouble}).isValid());
    }

    void textValuesCannotBreakTheScript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << "it's";
        QTest::newRow("backslash at the end") << "C:\\temp\\";
        // Pasted in unescaped, the line feed would end the literal, or the quote would close it
        // and throw 'boom' would run as code.
        QTest::newRow("line feed") << "first line\nsecond'); throw 'boom'; ('";
        QTest::newRow("carriage return") << "a\r\nb";
        QTest::newRow("line separators") << QString("a") + QChar(0x2028) + "b" + QChar(0x2029);
        QTest::newRow("placeholder text") << "[[Width##xs:double]]";
    }

    void textValuesCannotBreakTheScript()
    {
        QFETCH(QString, text);
        Sheet sheet;
        setValue(sheet.project, sheet.element, QStringLiteral("Note"), model::DataTypeString, text);
        // The value comes back unchanged, so it neither ended the literal nor was expanded.
        QCOMPARE(sheet.result("=[[Note##xs:string]]"), QVariant(text));
        // The length is counted inside the script, so it also shows that the escapes stand for
        // single characters there and are not part of the value. Script numbers are doubles, hence
        // the cast.
        QCOMPARE(sheet.result("=[[Note##xs:string]].length"), QVariant(double(text.size())));
    }

    void scriptErrors_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("syntax") << "=1 +"
                                << "ERROR: SyntaxError"
                                << " [1 +]";
        // The error shows the formula as the user wrote it, without the "=" and with its
        // placeholders unexpanded.
        QTest::newRow("unknown name") << "=unknown * [[Width##xs:double]]"
                                      << "ERROR: ReferenceError"
                                      << " [unknown * [[Width##xs:double]]]";
        // In the geometry project itself such a placeholder is not replaced, and the script fails
        // on the raw text. The third bracket in the suffix is the one that encloses the
        // expression.
        QTest::newRow("geometry placeholder in the geometry project")
            << "=[[Volume##xs:double##geometry]]"
            << "ERROR: "
            << " [[[Volume##xs:double##geometry]]]";
        QTest::newRow("never ends") << "=while(true){}"
                                    << "ERROR: timed out"
                                    << " [while(true){}]";
    }

    void scriptErrors()
    {
        QFETCH(QString, formula);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        // A low limit lets the endless loop in the last row end quickly. It is set before the
        // formula runs, and the other rows finish well within it.
        model::ScriptTimeLimit::setLimit(50);
        Sheet sheet;
        const QString error = sheet.result(formula).toString();
        QVERIFY2(error.startsWith(prefix) && error.endsWith(suffix), qPrintable(error));
        // An error counts as 0 in sums.
        QCOMPARE(sheet.project.valueOfElement(
                     sheet.element, Result.getName(), Result.getDataType(), false),
            0.0);
    }

    void geometryPlaceholdersOutsideTheGeometryProject()
    {
        Sheet sheet(model::DomainBuilding);
        const QString formula = QStringLiteral("=[[Volume##xs:double##geometry]]*2");
        // Outside the geometry domain the placeholder speaks of a linked object, and this
        // evaluation has none. The formula text comes back untouched, not an error.
        QCOMPARE(sheet.result(formula), QVariant(formula));
    }

    void formulasReferringToThemselvesStop_data()
    {
        QTest::addColumn<QStringList>("formulas");
        QTest::newRow("itself") << QStringList {"=[[R0##xs:double]]+1"};
        QTest::newRow("two formulas")
            << QStringList {"=[[R1##xs:double]]+1", "=[[R0##xs:double]]*2"};
        // Two ways back at every turn: stopping must not try every path.
        QTest::newRow("branching") << QStringList {"=[[R1##xs:double]]+[[R2##xs:double]]",
            "=[[R0##xs:double]]", "=[[R0##xs:double]]+[[R1##xs:double]]"};
        QTest::newRow("through a linked sum")
            << QStringList {"=SUM_LINKED([[R1##xs:double]])", "=[[R0##xs:double]]"};
    }

    void formulasReferringToThemselvesStop()
    {
        QFETCH(QStringList, formulas);
        Sheet sheet;
        TestElement linked(QStringLiteral("linked"), nullptr);
        // SUM_LINKED evaluates its expression once per link. Without this one the sum would be 0
        // and the loop through R1 would never be entered.
        sheet.project.getLinkSet()->addLink(
            sheet.element, &linked, QStringLiteral("u"), QDateTime::currentDateTime());
        for (int i = 0; i < formulas.size(); ++i) {
            setValue(sheet.project, sheet.element, QStringLiteral("R%1").arg(i),
                model::DataTypeDouble, formulas.at(i));
        }
        const QVariant result = evaluated(
            sheet.project, sheet.element, {QStringLiteral("R0"), model::DataTypeDouble});
        // The error quotes R0's expression: for a linked sum the part between the brackets, after
        // the 12 characters of "=SUM_LINKED(" and without the final ")", otherwise everything
        // after "=".
        const QString expression = formulas.at(0).startsWith(QStringLiteral("=SUM_LINKED"))
            ? formulas.at(0).mid(12).chopped(1)
            : formulas.at(0).mid(1);
        // The message is that of R0 even where the loop closes in R1 or R2. The inner error stops
        // the outer formulas and is not joined to their results as text, as "+1" in a script
        // otherwise would do.
        QCOMPARE(result,
            QVariant(QStringLiteral("ERROR: the formula refers to itself [%1]").arg(expression)));
        // A fresh evaluation afterwards is not affected.
        QCOMPARE(sheet.result("=[[Width##xs:double]]*2"), QVariant(5.0));
        sheet.project.getLinkSet()->removeObjects(
            {&linked}, QStringLiteral("u"), QDateTime::currentDateTime());
    }

    // The sum below "sub" meets a formula that refers to itself (d) before a sound one (e),
    // while the outer formula on "sub" is still evaluating.
    void onlyTheRunawayFormulaStops()
    {
        Site s;
        const model::PropertyTypeKey total(QStringLiteral("Total"), model::DataTypeDouble);
        setValue(s.project, s.sub, total, QStringLiteral("=SUM"));
        setValue(s.project, s.sub, Result, QStringLiteral("=[[Total##xs:double]] + 0.5"));
        setValue(s.project, s.d, total, QStringLiteral("=[[Total##xs:double]]+1"));
        setValue(s.project, s.e, total, QStringLiteral("=2*3"));

        // d has no other source for Total than its own formula, so it fails when asked directly.
        QCOMPARE(evaluated(s.project, s.d, total),
            QVariant(
                QStringLiteral("ERROR: the formula refers to itself [[[Total##xs:double]]+1]")));
        // The outer formula adds 0.5 to the sum below sub: 0 for d, whose formula fails, and 2 * 3
        // for e. Neither the sum nor the outer formula may be taken for part of d's loop.
        QCOMPARE(evaluated(s.project, s.sub, Result), QVariant(6.5));
        QCOMPARE(evaluated(s.project, s.e, total), QVariant(6.0));

        // The sum counted d's error as 0 and was not kept: mended, d counts now.
        setValue(s.project, s.d, total, 1.0);
        // No bracket has closed since d was mended, so 1 + 6 = 7 can only come from a new
        // calculation. This time no formula failed, and the sum is kept: the change of e to 10
        // below still gives 7.
        QCOMPARE(s.project.sumValues(s.sub, total.getName(), total.getDataType(), false), 7.0);
        QCOMPARE(evaluated(s.project, s.sub, Result), QVariant(7.5));
        // A sound sum is kept until the update bracket closes.
        setValue(s.project, s.e, total, 10.0);
        QCOMPARE(s.project.sumValues(s.sub, total.getName(), total.getDataType(), false), 7.0);
    }

    void expandingPlaceholders()
    {
        Sheet sheet;
        model::IProject& project = sheet.project;
        setValue(
            project, sheet.element, QStringLiteral("Day"), model::DataTypeDate, QDate(2024, 2, 29));
        const QString text
            = QStringLiteral("[[Width##xs:double]] [[Height##xs:int]] "
                             "[[Day##xs:date]] [[Area##xs:double]] "
                             "[[Gone##xs:long]] [[Gone##xs:anyURI]] "
                             "[[Gone##xs:unknownType]] [[Volume##xs:double##geometry]] "
                             "[[Width##xs:double]] [[plain]]");
        // Numbers go in bare, with a decimal point as script needs it, and dates as quoted texts.
        // Area is evaluated first and enters as 10. A missing value is replaced according to its
        // type, 0.0 for long and '' for anyURI. Anything the project cannot resolve stays as it
        // is: an unknown type, a geometry placeholder, a name without a type.
        QCOMPARE(project.expandPlaceholders(text, sheet.element),
            QStringLiteral("2.5 4 '2024-02-29' 10 0.0 '' [[Gone##xs:unknownType]] "
                           "[[Volume##xs:double##geometry]] 2.5 [[plain]]"));
        // Text that a value brings in is not searched for placeholders again.
        setValue(project, sheet.element, QStringLiteral("Note"), model::DataTypeString,
            QStringLiteral("[[Width##xs:double]]"));
        QCOMPARE(
            project.expandPlaceholders("[[Note##xs:string]] [[Width##xs:double]]", sheet.element),
            QStringLiteral("'[[Width##xs:double]]' 2.5"));
        // Only elements have placeholders.
        QCOMPARE(project.expandPlaceholders(text, &project), text);
        QCOMPARE(project.expandPlaceholders(text, nullptr), text);
    }

    void formulasForScripts()
    {
        Sheet sheet;
        model::IProject& project = sheet.project;
        // Called from scripts, a formula has no leading "=". The last argument is the linked
        // object, null when there is none.
        QCOMPARE(project.evaluateFormula("[[Width##xs:double]]*2", sheet.element, nullptr),
            QVariant(5.0));
        TestElement other(QStringLiteral("other"), nullptr);
        sheet.project.linkedPlaceholders = [](const QString& text, model::IObject* linked) {
            QString script = text;
            return script.replace(QStringLiteral("[[Name##geometry]]"),
                model::toScriptStringLiteral(linked->getName()));
        };
        // The name goes in as a quoted literal, so its length can be asked in the script: 'other'
        // has 5 characters.
        QCOMPARE(project.evaluateFormula("[[Name##geometry]].length", sheet.element, &other),
            QVariant(5.0));
        QCOMPARE(project.evaluateFormula("[[Name##geometry]] +", sheet.element, &other)
                     .toString()
                     .right(12),
            QStringLiteral(" ['other' +]"));
    }

    void distinctValues()
    {
        Site s;
        const model::PropertyTypeKey kind(QStringLiteral("Kind"), model::DataTypeString);
        setValue(s.project, s.a, kind, QStringLiteral("c"));
        setValue(s.project, s.b, kind, QStringLiteral("a"));
        setValue(s.project, s.d, kind, QStringLiteral("b"));
        setValue(s.project, s.e, kind, QStringLiteral("a"));
        const QList<model::IContainerObject*> nodes {s.a, s.b, s.d, s.e, s.g};

        // Starts as true, so the check below proves that the call sets it to false.
        bool stopped = true;
        // The two a's appear once and the values come sorted, not in node order. The 0 sets no
        // limit, and with the last argument false g, which has no value, adds nothing.
        QCOMPARE(s.project.getDistinctValues(
                     nodes, kind, true, false, false, 0, &stopped, nullptr, false),
            QVariantList({"a", "b", "c"}));
        QVERIFY(!stopped);
        // The limit applies in node order, before sorting. The first two distinct values are c and
        // a, so b is never reached although it sorts before c.
        QCOMPARE(s.project.getDistinctValues(
                     nodes, kind, true, false, false, 2, &stopped, nullptr, false),
            QVariantList({"a", "c"}));
        QVERIFY(stopped);
        const QVariantList withEmpty = s.project.getDistinctValues(
            nodes, kind, true, false, false, 0, &stopped, nullptr, true);
        // With the last argument true g's missing value counts as one more, an invalid variant
        // that sorts before the texts.
        QCOMPARE(withEmpty.size(), 4);
        QVERIFY(!withEmpty.first().isValid());

        // The progress is asked every 250 nodes.
        QList<model::IContainerObject*> many;
        for (int i = 0; i < 600; ++i)
            many.append(s.a);
        // Cancelling at the second status means after 250 nodes. What was found up to then is
        // still returned, here the single value c, and stopped tells that the list may be
        // incomplete. The status for node 500 is never sent.
        CancelAfter progress;
        QCOMPARE(s.project.getDistinctValues(
                     many, kind, true, false, false, 0, &stopped, &progress, false),
            QVariantList({"c"}));
        QVERIFY(stopped);
        QCOMPARE(progress.statuses, QStringList({"0 / 600", "250 / 600"}));
    }
};

VELMAR_TEST(TestFormula)
#include "tst_formula.moc"
