/*
 * Checks how model::LinkRule is built, either empty or from a variant map, and how rules are
 * ordered by the datatypes of their two property keys. Keys are mostly compared through toString,
 * which joins the name and the datatype text with "##", so these texts are part of what the tests
 * fix. The ordering tests use the comparison functions directly and then pass one to
 * std::stable_sort.
 */
#include <model/linkrule.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <algorithm>

namespace {

// Builds the nested map that a rule reads for its left or right key. The datatype is given as
// text, such as "xs:string", and not as a number.
QVariantMap keyMap(const QString& name, const QString& dataType)
{
    return QVariantMap {{QStringLiteral("Name"), name}, {QStringLiteral("Datatype"), dataType}};
}

// The key names are the same for each rule built here, so rules differ in id and datatypes alone
// and the ordering tests cannot be swayed by a name.
model::LinkRule ruleWithTypes(const QString& id, int left, int right)
{
    model::LinkRule rule(2, id);
    rule.setLeftProperty(model::PropertyTypeKey(QStringLiteral("l"), left));
    rule.setRightProperty(model::PropertyTypeKey(QStringLiteral("r"), right));
    return rule;
}

} // namespace

class TestLinkRule : public QObject
{
    Q_OBJECT

private slots:
    void newRule()
    {
        model::LinkRule rule(2, QStringLiteral("r1"));
        QCOMPARE(rule.getID(), QStringLiteral("r1"));
        QCOMPARE(rule.getType(), 2);
        QVERIFY(rule.getName().isEmpty());
        // A rule built from type and id starts active. One built from a map without the flag
        // starts inactive, as the first row of readFromMap_data expects.
        QVERIFY(rule.isActive());
        QCOMPARE(rule.getLeftProperty(), model::PropertyTypeKey());
        QCOMPARE(rule.getRightProperty().getDataType(), int(model::DataTypeUndefined));

        rule.setName(QStringLiteral("Tasks to elements"));
        rule.setActive(false);
        rule.setLeftProperty(model::PropertyTypeKey(QStringLiteral("Code"), model::DataTypeString));
        QCOMPARE(rule.getName(), QStringLiteral("Tasks to elements"));
        QVERIFY(!rule.isActive());
        QCOMPARE(rule.getLeftProperty().toString(), QStringLiteral("Code##xs:string"));
    }

    void readFromMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("active");
        // The expected keys are given in their toString form, for example "Code##xs:string".
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");

        // Taken from a default key instead of spelled out, so the rows that leave out a key follow
        // whatever text an undefined key has.
        const QString undefinedKey = model::PropertyTypeKey().toString();
        const QString id = QStringLiteral("ID");
        const QString nameKey = QStringLiteral("Name");
        const QString active = QStringLiteral("active");
        const QString left = QStringLiteral("PropertyLeft");
        const QString right = QStringLiteral("PropertyRight");

        QTest::newRow("no active flag is inactive")
            << QVariantMap {{id, QStringLiteral("a")}, {nameKey, QStringLiteral("n")}}
            << QStringLiteral("n") << false << undefinedKey << undefinedKey;
        QTest::newRow("both keys") << QVariantMap {{id, QStringLiteral("a")}, {active, true},
            {left, keyMap(QStringLiteral("Code"), QStringLiteral("xs:string"))},
            {right, keyMap(QStringLiteral("Height"), QStringLiteral("xs:double"))}}
                                   << QString() << true << QStringLiteral("Code##xs:string")
                                   << QStringLiteral("Height##xs:double");
        QTest::newRow("active as text from a file")
            << QVariantMap {{id, QStringLiteral("a")}, {active, QStringLiteral("true")}}
            << QString() << true << undefinedKey << undefinedKey;
        // The text "false" has to be read by its meaning. Treating any non-empty text as true
        // would pass the row above and fail this one.
        QTest::newRow("inactive as text from a file")
            << QVariantMap {{id, QStringLiteral("a")}, {active, QStringLiteral("false")}}
            << QString() << false << undefinedKey << undefinedKey;
        // A key that is present but has an empty or unrecognised datatype keeps its name and gets
        // the unknown type. That differs from a key missing from the map, which stays undefined.
        QTest::newRow("empty and unknown datatypes read 0")
            << QVariantMap {{id, QStringLiteral("a")}, {active, true},
                   {left, keyMap(QStringLiteral("A"), QString())},
                   {right, keyMap(QStringLiteral("B"), QStringLiteral("xs:decimal"))}}
            << QString() << true << QStringLiteral("A##datatype_unknown")
            << QStringLiteral("B##datatype_unknown");
    }

    void readFromMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(QString, name);
        QFETCH(bool, active);
        QFETCH(QString, left);
        QFETCH(QString, right);

        const model::LinkRule rule(8, map);
        // The type comes from the constructor's first argument, since the maps hold none. The id
        // is checked against a fixed "a", so a new row must use that ID too.
        QCOMPARE(rule.getType(), 8);
        QCOMPARE(rule.getID(), QStringLiteral("a"));
        QCOMPARE(rule.getName(), name);
        QCOMPARE(rule.isActive(), active);
        QCOMPARE(rule.getLeftProperty().toString(), left);
        QCOMPARE(rule.getRightProperty().toString(), right);
    }

    // Compares the datatype numbers themselves: the left key is present with an empty datatype and
    // reads as unknown, while the absent right key stays undefined. The map has no ID, name or
    // flag either, so the constructor must cope without them.
    void emptyDatatypeIsUnknownNotUndefined()
    {
        const model::LinkRule rule(1,
            QVariantMap {{QStringLiteral("PropertyLeft"), keyMap(QStringLiteral("A"), QString())}});
        QCOMPARE(rule.getLeftProperty().getDataType(), int(model::DataTypeUnknown));
        QCOMPARE(rule.getRightProperty().getDataType(), int(model::DataTypeUndefined));
    }

    void ordersCompareDatatypeTexts()
    {
        // The two rules mirror each other: string and double on the left and right of one, double
        // and string on the other. "xs:double" sorts before "xs:string", so the right comparison
        // puts this rule first and the left comparison puts the other first.
        const model::LinkRule doubleRight
            = ruleWithTypes(QStringLiteral("d"), model::DataTypeString, model::DataTypeDouble);
        const model::LinkRule stringRight
            = ruleWithTypes(QStringLiteral("s"), model::DataTypeDouble, model::DataTypeString);
        QVERIFY(model::LinkRule::lessByRightDatatype(doubleRight, stringRight));
        QVERIFY(!model::LinkRule::lessByRightDatatype(stringRight, doubleRight));
        QVERIFY(model::LinkRule::lessByLeftDatatype(stringRight, doubleRight));

        // The right datatypes are equal and the left ones differ. Neither rule may be less than
        // the other, because std::stable_sort needs a strict ordering, and a tie must not be
        // broken by the other side.
        const model::LinkRule sameRight
            = ruleWithTypes(QStringLiteral("x"), model::DataTypeInt, model::DataTypeDouble);
        QVERIFY(!model::LinkRule::lessByRightDatatype(doubleRight, sameRight));
        QVERIFY(!model::LinkRule::lessByRightDatatype(sameRight, doubleRight));

        // By text: "datatype_undefined", "void", then the "xs:" names.
        QList<model::LinkRule> rules {stringRight,
            ruleWithTypes(QStringLiteral("v"), 0, model::DataTypeVoid),
            ruleWithTypes(QStringLiteral("u"), 0, model::DataTypeUndefined), doubleRight};
        // The list goes in as s, v, u, d and must come out as u, v, d, s. The left datatype of 0
        // given to u and v plays no part in this comparison.
        std::stable_sort(rules.begin(), rules.end(), model::LinkRule::lessByRightDatatype);
        QStringList order;
        for (const model::LinkRule& rule : rules)
            order.append(rule.getID());
        QCOMPARE(order,
            (QStringList {QStringLiteral("u"), QStringLiteral("v"), QStringLiteral("d"),
                QStringLiteral("s")}));
    }
};

VELMAR_TEST(TestLinkRule)
#include "tst_linkrule.moc"
