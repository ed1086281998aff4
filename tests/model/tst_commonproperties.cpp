/*
 * Tests how a project merges the property values of several elements into two hashes keyed by the
 * text form of the property key: one for values that agree, one for values that differ, shown as a
 * "[low/high]" range. Selection sets up a project with four elements under one container and
 * stores values in its repository; a test then passes the first few elements to the collecting
 * call. The table in compare_data covers the rules by data type, and the later tests cover units,
 * locale, inheritance, inactive types and the call for a single property.
 */
#include <model/commonproperties.h>
#include <model/domainmask.h>
#include <model/project.h>
#include <model/property.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLocale>
#include <QtTest>

namespace {

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

using Equal = QHash<QString, QVariant>;
using Differing = QHash<QString, QString>;

// A container with four elements; values are stored in the project repository.
struct Selection
{
    // The elements are all placed under the storey, so a value set on the storey can be inherited
    // by each of them.
    Selection()
        : project(&global)
    {
        global.addProject(&project);
        model = project.createModel(QStringLiteral("model"));
        storey = model->addContainer(QStringLiteral("storey"));
        for (int i = 0; i < 4; ++i)
            elements.append(model->addElement(QStringLiteral("e%1").arg(i), storey));
    }

    // A negative index addresses the storey, 0 to 3 an element. The value is stored under that
    // object's ID in the project repository.
    void set(int index, const QString& name, int dataType, const QVariant& value,
        const QString& unit = QString())
    {
        // Both branches are cast so that the conditional expression has one pointer type.
        model::Element* element = index < 0 ? static_cast<model::Element*>(storey)
                                            : static_cast<model::Element*>(elements.at(index));
        project.getRepository()->setProperty(element->getID(),
            model::PropertyType::createTypedProperty(
                name, dataType, model::DomainAll, unit, true, value));
    }

    // Returns the first elements, without the storey. The count must not exceed 4, because at()
    // requires a valid index.
    QList<model::IContainerObject*> nodes(int count) const
    {
        QList<model::IContainerObject*> list;
        for (int i = 0; i < count; ++i)
            list.append(elements.at(i));
        return list;
    }

    // Must stay declared before the project, which is constructed with its address. Being
    // destroyed in reverse order, the project also goes first.
    TestGlobalProject global;
    TestProject project;
    TestModel* model;
    TestContainer* storey;
    QList<TestElement*> elements;
};

// Thirty characters, long enough to be shortened. A limit of 10 keeps 2 characters, the 5 of " ...
// " and 3 more, giving "ab ... 123"; a limit of 9 gives "ab ... 23".
const QString Text30 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");

} // namespace

class TestCommonProperties : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // Runs after a failed test too, so the German locale set further down cannot leak into other
    // tests, where numbers are expected with a decimal point.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void defaultOptions()
    {
        const model::CommonPropertiesOptions options;
        QVERIFY(options.onlyActiveTypes);
        QCOMPARE(options.maxTextLength, 0);
        QCOMPARE(options.tolerance, 0.001);
        QVERIFY(options.extraFlag);
    }

    // Each row names a data type, one value per element, the two options and the expected entry in
    // each hash. At most one of the two expectations is filled.
    void compare_data()
    {
        QTest::addColumn<int>("dataType");
        // An invalid value leaves the property out on that object.
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<int>("maxTextLength");
        QTest::addColumn<QVariant>("equal");
        // A null string means that no entry is expected, which compare() tests with isNull(). An
        // empty literal would not do, since it is not null and would count as one entry.
        QTest::addColumn<QString>("differing");

        const QVariant none;
        const QDateTime morning(QDate(2024, 3, 1), QTime(8, 0));
        const QDateTime evening(QDate(2024, 3, 1), QTime(20, 30));
        QTest::newRow("one text") << 2 << QVariantList {"abc"} << 0.001 << 0 << QVariant("abc")
                                  << QString();
        // The ends are the smallest and the largest value, not the first and the last, and are
        // written with three decimals.
        QTest::newRow("doubles differ")
            << 5 << QVariantList {1.5, 2.25, 1.5} << 0.001 << 0 << none << "[1.500/2.250]";
        // The difference of 0.0004 lies below 0.001, so the values count as equal and the first
        // one is reported unrounded.
        QTest::newRow("doubles within the tolerance")
            << 5 << QVariantList {10.0004, 10.0} << 0.001 << 0 << QVariant(10.0004) << QString();
        // The same pair under a tolerance of 0.5 still counts as equal, but the entry is now the
        // range as text. Code that reads the equal values therefore cannot rely on getting a
        // number for a numeric property.
        QTest::newRow("doubles within a wide tolerance")
            << 5 << QVariantList {10.0004, 10.0} << 0.5 << 0 << QVariant("[10.000/10.000]")
            << QString();
        QTest::newRow("floats differ")
            << 6 << QVariantList {2.5, -1.0} << 0.001 << 0 << none << "[-1.000/2.500]";
        QTest::newRow("ints differ") << 4 << QVariantList {3, 7} << 0.001 << 0 << none << "[3/7]";
        // The difference of 1 lies below 1.5, so the range goes into the equal hash although the
        // numbers are visibly different.
        QTest::newRow("ints within a wide tolerance")
            << 4 << QVariantList {3, 4} << 1.5 << 0 << QVariant("[3/4]") << QString();
        // An element without the property takes the low end, shown as " . ", and the high end is
        // the largest value present. The 3 therefore disappears from the text.
        QTest::newRow("int absent on one")
            << 4 << QVariantList {3, none, 7} << 0.001 << 0 << none << "[ . /7]";
        QTest::newRow("longs") << 3 << QVariantList {Q_INT64_C(-5), Q_INT64_C(12)} << 0.001 << 0
                               << none << "[-5/12]";
        QTest::newRow("double absent on the first")
            << 5 << QVariantList {none, 2.5} << 0.001 << 0 << none << "[ . /2.500]";
        // Date-times are compared by day alone. The first value is reported with its time, here
        // the evening one.
        QTest::newRow("date-times of one day")
            << 9 << QVariantList {evening, morning} << 0.001 << 0 << QVariant(evening) << QString();
        QTest::newRow("dates differ") << 8 << QVariantList {QDate(2024, 3, 1), QDate(2024, 1, 15)}
                                      << 0.001 << 0 << none << "[2024-01-15/2024-03-01]";
        // The range shows the date without the time, also for date-times.
        QTest::newRow("date-time absent on one")
            << 9 << QVariantList {morning, none} << 0.001 << 0 << none << "[ . /2024-03-01]";
        // Upper case sorts before lower case by code: "B", "a", "b". The ends are "B" and "b"; a
        // sort by language rules would have put "a" first.
        QTest::newRow("texts by character code")
            << 2 << QVariantList {"b", "a", "B"} << 0.001 << 0 << none << "[B/b]";
        QTest::newRow("text on the second only")
            << 2 << QVariantList {none, "value"} << 0.001 << 0 << none << "[ . /value]";
        // When no element has the property, neither hash gets an entry.
        QTest::newRow("absent everywhere")
            << 2 << QVariantList {none, none} << 0.001 << 0 << none << QString();
        QTest::newRow("common text shortened") << 2 << QVariantList {Text30, Text30} << 0.001 << 10
                                               << QVariant("ab ... 123") << QString();
        // Each end is shortened by itself, so "z" stays whole beside the shortened text.
        QTest::newRow("differing texts shortened")
            << 2 << QVariantList {Text30, "z"} << 0.001 << 10 << none << "[ab ... 123/z]";
        QTest::newRow("absent text shortened")
            << 2 << QVariantList {Text30, none} << 0.001 << 10 << none << "[ . /ab ... 123]";
        // Type 10 keeps its full text although the limit is 10, since a shortened identifier would
        // no longer identify anything.
        QTest::newRow("identifiers are not shortened")
            << 10 << QVariantList {Text30, "a"} << 0.001 << 10 << none << "[a/" + Text30 + "]";
        QTest::newRow("booleans") << 7 << QVariantList {true, false} << 0.001 << 0 << none
                                  << "[false/true]";
    }

    void compare()
    {
        QFETCH(int, dataType);
        QFETCH(QVariantList, values);
        QFETCH(double, tolerance);
        QFETCH(int, maxTextLength);
        QFETCH(QVariant, equal);
        QFETCH(QString, differing);

        Selection s;
        for (int i = 0; i < values.size(); ++i) {
            // Nothing is stored for an invalid value, so the element really lacks the property and
            // does not hold an empty one.
            if (values.at(i).isValid())
                s.set(i, QStringLiteral("P"), dataType, values.at(i));
        }
        model::CommonPropertiesOptions options;
        options.tolerance = tolerance;
        options.maxTextLength = maxTextLength;
        const model::PropertyTypeKey key(QStringLiteral("P"), dataType);
        Equal equalValues;
        Differing differingValues;
        s.project.collectCommonProperties(
            s.nodes(values.size()), equalValues, differingValues, {key}, options);

        // value() returns an invalid variant for a missing key, which matches an expectation of no
        // entry. The size check after it also catches entries under other keys.
        QCOMPARE(equalValues.value(key.toString()), equal);
        QCOMPARE(equalValues.size(), equal.isValid() ? 1 : 0);
        QCOMPARE(differingValues.value(key.toString()), differing);
        QCOMPARE(differingValues.size(), differing.isNull() ? 0 : 1);
    }

    // Values in different units are different values, also of one number; their range names
    // the unit of each end, and only values that share a unit give it for the key.
    void valuesInDifferentUnitsDiffer_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QVariant>("equal");
        QTest::addColumn<QString>("differing");
        QTest::addColumn<QString>("unit");
        const QVariant none;
        QTest::newRow("one unit") << QVariantList {12.0, 12.0} << QStringList {"days", "days"}
                                  << QVariant(12.0) << QString() << "days";
        QTest::newRow("one number in two units")
            << QVariantList {12.0, 12.0} << QStringList {"days", "m3"} << none
            << "[12.000 days/12.000 m3]" << QString();
        // The numbers alone would be equal within the tolerance; the differing units decide. The
        // smaller number, 12.0, comes first although it was given second.
        QTest::newRow("within the tolerance in two units")
            << QVariantList {12.0004, 12.0} << QStringList {"m3", "days"} << none
            << "[12.000 days/12.000 m3]" << QString();
        QTest::newRow("two numbers in two units")
            << QVariantList {40.0, 12.0} << QStringList {"m3", "days"} << none
            << "[12.000 days/40.000 m3]" << QString();
        // The empty unit is a filler that keeps both lists aligned by index. The absent element
        // takes the low end without a unit, so the 12 days in between are not shown.
        QTest::newRow("absent on one, two units")
            << QVariantList {12.0, none, 40.0} << QStringList {"days", "", "m3"} << none
            << "[ . /40.000 m3]" << QString();
    }

    void valuesInDifferentUnitsDiffer()
    {
        QFETCH(QVariantList, values);
        QFETCH(QStringList, units);
        QFETCH(QVariant, equal);
        QFETCH(QString, differing);
        QFETCH(QString, unit);
        Selection s;
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i).isValid())
                s.set(i, QStringLiteral("Work"), model::DataTypeDouble, values.at(i), units.at(i));
        }
        const model::PropertyTypeKey key(QStringLiteral("Work"), model::DataTypeDouble);
        model::CommonPropertiesOptions options;
        // Keeps the active state of the type out of this test.
        options.onlyActiveTypes = false;
        Equal equalValues;
        Differing differingValues;
        QHash<QString, QString> sharedUnits;
        // Uses the collecting class directly to get at the hash of shared units. Note the order of
        // arguments: here the keys come before the two result hashes, while
        // collectCommonProperties on the project takes them after.
        model::CommonProperties(&s.project)
            .collect(
                s.nodes(values.size()), {key}, equalValues, differingValues, options, &sharedUnits);
        QCOMPARE(equalValues.value(key.toString()), equal);
        QCOMPARE(differingValues.value(key.toString()), differing);
        QCOMPARE(sharedUnits.value(key.toString()), unit);
        // Without a shared unit the key must be missing altogether, which value() alone could not
        // tell from an entry with an empty unit.
        QCOMPARE(sharedUnits.contains(key.toString()), !unit.isEmpty());
    }

    void numbersUseTheDefaultLocale()
    {
        // German writes a comma before the decimals and a dot between thousands, so 1234.5 becomes
        // "1.234,500". In the second check "5.000" is the whole number five thousand.
        QLocale::setDefault(QLocale(QLocale::German));
        Selection s;
        s.set(0, QStringLiteral("D"), model::DataTypeDouble, 1234.5);
        s.set(1, QStringLiteral("D"), model::DataTypeDouble, 2.25);
        s.set(0, QStringLiteral("L"), model::DataTypeLong, 5000);
        Equal equal;
        Differing differing;
        model::CommonProperties(&s.project)
            .collect(s.nodes(2), {{"D", model::DataTypeDouble}, {"L", model::DataTypeLong}}, equal,
                differing, model::CommonPropertiesOptions());
        QCOMPARE(differing.value("D##xs:double"), QStringLiteral("[2,250/1.234,500]"));
        QCOMPARE(differing.value("L##xs:long"), QStringLiteral("[ . /5.000]"));
    }

    // The second element has no value of its own and normally takes "2" from the storey, so both
    // agree. With a tolerance of exactly 0 it counts as lacking the property.
    void inheritedValuesUnlessTheToleranceIsZero()
    {
        Selection s;
        s.set(-1, QStringLiteral("Level"), model::DataTypeString, QStringLiteral("2"));
        s.set(0, QStringLiteral("Level"), model::DataTypeString, QStringLiteral("2"));
        const model::PropertyTypeKey level(QStringLiteral("Level"), model::DataTypeString);
        model::CommonPropertiesOptions options;
        Equal equal;
        Differing differing;
        s.project.collectCommonProperties(s.nodes(2), equal, differing, {level}, options);
        QCOMPARE(equal.value(level.toString()), QVariant("2"));
        QVERIFY(differing.isEmpty());

        options.tolerance = 0.0;
        // Still holds the "2" of the first call, which would spoil the check that the second call
        // adds nothing here. The other hash was just shown to be empty.
        equal.clear();
        s.project.collectCommonProperties(s.nodes(2), equal, differing, {level}, options);
        QVERIFY(equal.isEmpty());
        QCOMPARE(differing.value(level.toString()), QStringLiteral("[ . /2]"));
    }

    void onlyActiveTypes()
    {
        Selection s;
        s.set(0, QStringLiteral("A"), model::DataTypeString, QStringLiteral("x"));
        s.set(0, QStringLiteral("B"), model::DataTypeString, QStringLiteral("y"));
        s.project.getPropertyTypeModel()->setActive(QStringLiteral("B##xs:string"), false);
        const QList<model::PropertyTypeKey> keys {
            {"A", model::DataTypeString}, {"B", model::DataTypeString}};
        model::CommonPropertiesOptions options;
        Equal equal;
        Differing differing;
        s.project.collectCommonProperties(s.nodes(1), equal, differing, keys, options);
        QCOMPARE(equal.keys(), QStringList({"A##xs:string"}));

        options.onlyActiveTypes = false;
        // The hash keeps A from the first call, and B now joins it because the active state is
        // ignored.
        s.project.collectCommonProperties(s.nodes(1), equal, differing, keys, options);
        QCOMPARE(equal.size(), 2);
        // Inactive types count for the value of one property.
        QCOMPARE(s.project.getCommonPropertyValue(s.nodes(1), "B", model::DataTypeString, 0),
            QStringLiteral("y"));
    }

    void emptyInputsAndEarlierEntries()
    {
        Selection s;
        s.set(0, QStringLiteral("A"), model::DataTypeString, QStringLiteral("x"));
        s.set(1, QStringLiteral("A"), model::DataTypeString, QStringLiteral("y"));
        const model::PropertyTypeKey a(QStringLiteral("A"), model::DataTypeString);
        // Old entries are planted under the collected key and under an unrelated one, to show
        // which of them a call touches.
        Equal equal {{"A##xs:string", "old"}, {"kept", 1}};
        Differing differing {{"A##xs:string", "old"}};
        const model::CommonPropertiesOptions options;
        // Without elements, or without keys, the call returns with both hashes as they were; it
        // does not clear them.
        s.project.collectCommonProperties({}, equal, differing, {a}, options);
        s.project.collectCommonProperties(s.nodes(2), equal, differing, {}, options);
        QCOMPARE(equal.size(), 2);
        QCOMPARE(differing.value("A##xs:string"), QStringLiteral("old"));

        // With both given, the old text of the collected key is overwritten and the unrelated
        // entry stays.
        s.project.collectCommonProperties(s.nodes(2), equal, differing, {a}, options);
        QCOMPARE(differing.value("A##xs:string"), QStringLiteral("[x/y]"));
        QCOMPARE(equal.value("kept"), QVariant(1));
    }

    void allTypesOfTheProject()
    {
        Selection s;
        s.set(0, QStringLiteral("A"), model::DataTypeString, QStringLiteral("x"));
        s.set(1, QStringLiteral("A"), model::DataTypeString, QStringLiteral("x"));
        s.set(1, QStringLiteral("N"), model::DataTypeInt, 4);
        Equal equal;
        Differing differing;
        // Takes no key list and finds the types in the project itself. Comparing whole hashes
        // shows that no further type slips in. N exists on the second element alone, so it
        // differs.
        s.project.collectAllCommonProperties(
            s.nodes(2), equal, differing, model::CommonPropertiesOptions());
        QCOMPARE(equal, Equal({{"A##xs:string", "x"}}));
        QCOMPARE(differing, Differing({{"N##xs:int", "[ . /4]"}}));
    }

    // This call returns display text for one property, whether the values agree or not, and an
    // empty text if no element has it.
    void commonValueOfOneProperty()
    {
        Selection s;
        for (int i = 0; i < 3; ++i) {
            s.set(i, QStringLiteral("D"), model::DataTypeDouble, 12.3456);
            s.set(i, QStringLiteral("I"), model::DataTypeInt, 42);
            s.set(i, QStringLiteral("T"), model::DataTypeString, Text30);
        }
        s.set(1, QStringLiteral("V"), model::DataTypeInt, 3);
        s.set(2, QStringLiteral("V"), model::DataTypeInt, 9);
        model::IProject& project = s.project;
        // The agreed value comes out as rounded text, "12.3" for 12.3456, while the collecting
        // calls report the stored number.
        QCOMPARE(project.getCommonPropertyValue(s.nodes(3), "D", model::DataTypeDouble, 0),
            QStringLiteral("12.3"));
        QCOMPARE(project.getCommonPropertyValue(s.nodes(3), "I", model::DataTypeInt, 0),
            QStringLiteral("42"));
        QCOMPARE(project.getCommonPropertyValue(s.nodes(3), "T", model::DataTypeString, 9),
            QStringLiteral("ab ... 23"));
        // The first element has no V, so the low end is the absent mark and the high end is the
        // larger of 3 and 9.
        QCOMPARE(project.getCommonPropertyValue(s.nodes(3), "V", model::DataTypeInt, 0),
            QStringLiteral("[ . /9]"));
        QCOMPARE(project.getCommonPropertyValue(s.nodes(3), "X", model::DataTypeInt, 0), QString());
    }
};

VELMAR_TEST(TestCommonProperties)
#include "tst_commonproperties.moc"
