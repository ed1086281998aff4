/*
 * Checks which elements of a given set a filter keeps. Storey builds a small model of four
 * elements, and patterns() sends each row of patterns_data() through model::filterObjects on a
 * fresh Storey. The later tests cover inherited values, bookmarks as a chain of filters, and the
 * condition items that one pattern is split into. Results come back as unordered sets, so names()
 * turns them into sorted lists, and the expected name lists have to be written in alphabetical
 * order.
 */
#include <model/bookmark.h>
#include <model/domainmask.h>
#include <model/filterevaluation.h>
#include <model/project.h>
#include <model/property.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

// Stores the value under the element's ID, for all domains. The data type is not tied to the kind
// of the QVariant: a string starting with "=" may be stored under a double type, which is how the
// fixture gives an element a formula instead of a number.
void setValue(model::IProject& project, model::Element* element, const QString& name, int dataType,
    const QVariant& value, bool inheritable = false)
{
    project.getRepository()->setProperty(element->getID(),
        model::PropertyType::createTypedProperty(
            name, dataType, model::DomainAll, QString(), inheritable, value));
}

// Four elements in one storey; the storey holds an inheritable material of its own:
//
//   wall1: Material "Concrete", Height 3, Built 2020-05-01 10:30, Ref "Ab-1"
//   wall2: Material "concrete block", Height 2.5, Built 2021-01-10 0:00, Ref "ab-1"
//   slab:  Material "Wood", Height "=SUM", Ref "X"
//   beam:  Height "=[[Width##xs:double]]*2" with Width 1.5, nothing else
struct Storey
{
    Storey()
        : project(&global)
    {
        global.addProject(&project);
        model = project.createModel(QStringLiteral("model"));
        storey = model->addContainer(QStringLiteral("storey"));
        wall1 = model->addElement(QStringLiteral("wall1"), storey);
        wall2 = model->addElement(QStringLiteral("wall2"), storey);
        slab = model->addElement(QStringLiteral("slab"), storey);
        beam = model->addElement(QStringLiteral("beam"), storey);

        // This is the one value stored as inheritable, and none of the four elements has a Colour
        // of its own. A match on Colour can therefore only come from the storey.
        setValue(project, storey, QStringLiteral("Colour"), model::DataTypeString,
            QStringLiteral("Grey"), true);
        setValue(project, wall1, QStringLiteral("Material"), model::DataTypeString,
            QStringLiteral("Concrete"));
        setValue(project, wall2, QStringLiteral("Material"), model::DataTypeString,
            QStringLiteral("concrete block"));
        setValue(project, slab, QStringLiteral("Material"), model::DataTypeString,
            QStringLiteral("Wood"));
        setValue(project, wall1, QStringLiteral("Height"), model::DataTypeDouble, 3.0);
        setValue(project, wall2, QStringLiteral("Height"), model::DataTypeDouble, 2.5);
        // The tests expect this formula to yield no number, so slab behaves as if it had no
        // Height.
        setValue(
            project, slab, QStringLiteral("Height"), model::DataTypeDouble, QStringLiteral("=SUM"));
        setValue(project, beam, QStringLiteral("Width"), model::DataTypeDouble, 1.5);
        // The formula reads the beam's own Width by name and type: 1.5 * 2 = 3, the same height as
        // wall1.
        setValue(project, beam, QStringLiteral("Height"), model::DataTypeDouble,
            QStringLiteral("=[[Width##xs:double]]*2"));
        // The time of day matters here: a pattern that names only the day has to match 10:30 as
        // well, not just midnight.
        setValue(project, wall1, QStringLiteral("Built"), model::DataTypeDateTime,
            QDateTime(QDate(2020, 5, 1), QTime(10, 30)));
        setValue(project, wall2, QStringLiteral("Built"), model::DataTypeDateTime,
            QDateTime(QDate(2021, 1, 10), QTime(0, 0)));
        // The references of the two walls differ only in case, so they show whether a comparison
        // respects it.
        setValue(project, wall1, QStringLiteral("Ref"), model::DataTypeID, QStringLiteral("Ab-1"));
        setValue(project, wall2, QStringLiteral("Ref"), model::DataTypeID, QStringLiteral("ab-1"));
        setValue(project, slab, QStringLiteral("Ref"), model::DataTypeID, QStringLiteral("X"));
    }

    QSet<model::IContainerObject*> elements() const { return {wall1, wall2, slab, beam}; }

    // QSet has no defined iteration order, so the names are sorted to make the comparison
    // repeatable.
    QStringList names(const QSet<model::IContainerObject*>& nodes) const
    {
        QStringList found;
        for (model::IContainerObject* node : nodes)
            found.append(node->getObject()->getName());
        found.sort();
        return found;
    }

    // The project is constructed with a pointer to global, so global has to be declared first. It
    // is then also destroyed last.
    TestGlobalProject global;
    TestProject project;
    TestModel* model;
    TestContainer* storey;
    TestElement* wall1;
    TestElement* wall2;
    TestElement* slab;
    TestElement* beam;
};

} // namespace

class TestFilterEvaluation : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() before each test function and each data row, so no row sees singletons
    // left behind by the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The column names and types have to agree with the QFETCH lines in patterns(); QtTest checks
    // them only at run time.
    void patterns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");

        const int text = model::DataTypeString;
        const int number = model::DataTypeDouble;
        const int date = model::DataTypeDateTime;
        const int id = model::DataTypeID;
        // The key carries a number type, yet the pattern is matched against the object's name as
        // text and without regard to case.
        QTest::newRow("object name, not a property")
            << "_OBJECT_NAME_" << number << "WALL*" << QStringList({"wall1", "wall2"});
        // The pattern has to cover the whole text: "Concrete" matches, "concrete block" does not.
        QTest::newRow("text whole and case-blind")
            << "Material" << text << "concrete" << QStringList({"wall1"});
        QTest::newRow("text wildcard")
            << "Material" << text << "conc*" << QStringList({"wall1", "wall2"});
        // A blank separates alternatives, and one match is enough. "concrete block" matches
        // neither word as a whole, so wall2 stays out.
        QTest::newRow("text alternatives")
            << "Material" << text << "wood concrete" << QStringList({"slab", "wall1"});
        // beam has no Material at all and still passes, because a missing text satisfies the
        // negation.
        QTest::newRow("text negation takes missing values")
            << "Material" << text << "!concrete" << QStringList({"beam", "slab", "wall2"});
        QTest::newRow("text any value")
            << "Material" << text << "*" << QStringList({"slab", "wall1", "wall2"});
        // wall1 stores 3 and beam computes 1.5 * 2 = 3, so formulas are evaluated before the
        // comparison.
        QTest::newRow("number with script formula")
            << "Height" << number << "3" << QStringList({"beam", "wall1"});
        QTest::newRow("number ordered") << "Height" << number << "< 2.7" << QStringList({"wall2"});
        // "!*" selects elements without a value. The other three have a stored or computed height,
        // which leaves slab.
        QTest::newRow("aggregate formula counts as missing")
            << "Height" << number << "!*" << QStringList({"slab"});
        QTest::newRow("star makes numbers texts")
            << "Height" << number << "2.5*" << QStringList({"wall2"});
        QTest::newRow("date names the day")
            << "Built" << date << "2020-05-01" << QStringList({"wall1"});
        // wall1 is excluded although its time is 10:30. Unlike the negated text above, slab and
        // beam do not pass here, although they have no date.
        QTest::newRow("date negation excludes the whole day")
            << "Built" << date << "!2020-05-01" << QStringList({"wall2"});
        QTest::newRow("date ordered") << "Built" << date << ">2020-12-31" << QStringList({"wall2"});
        QTest::newRow("identifiers keep case") << "Ref" << id << "ab-1" << QStringList({"wall2"});
        QTest::newRow("identifier alternatives")
            << "Ref" << id << "Ab-1 X" << QStringList({"slab", "wall1"});
        QTest::newRow("void datatype accepts nothing")
            << "Material" << int(model::DataTypeVoid) << "concrete" << QStringList();
    }

    void patterns()
    {
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);

        Storey s;
        const model::Filter filter(pattern, model::PropertyTypeKey(name, dataType));
        // The last argument is the tolerance for comparing numbers.
        QCOMPARE(s.names(model::filterObjects(s.elements(), filter, &s.project, 0.0001)), expected);
    }

    void inheritedValuesFollowTheFlag()
    {
        Storey s;
        const model::PropertyTypeKey colour(QStringLiteral("Colour"), model::DataTypeString);
        // With the default flag the elements take "Grey" from their storey, and "grey" matches it
        // without regard to case.
        QCOMPARE(s.names(model::filterObjects(
                     s.elements(), model::Filter(QStringLiteral("grey"), colour), &s.project, 0)),
            QStringList({"beam", "slab", "wall1", "wall2"}));
        // Passing false as the third argument limits the filter to an element's own values, and
        // none of the four has a Colour.
        QCOMPARE(s.names(model::filterObjects(s.elements(),
                     model::Filter(QStringLiteral("grey"), colour, false), &s.project, 0)),
            QStringList());
    }

    void bookmarksNarrowFilterByFilter()
    {
        Storey s;
        model::FilterBookmark bookmark(QStringLiteral("b1"));
        // A bookmark without filters returns the set unchanged, not an empty one.
        QCOMPARE(
            model::applyFilterBookmark(s.elements(), bookmark, &s.project, 0.0001), s.elements());

        bookmark.addFilter(model::Filter(QStringLiteral("conc*"),
            model::PropertyTypeKey(QStringLiteral("Material"), model::DataTypeString)));
        bookmark.addFilter(model::Filter(QStringLiteral(">2.7"),
            model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble)));
        // "conc*" leaves wall1 and wall2, then ">2.7" drops wall2 with 2.5. beam also has height 3
        // but was already lost to the first filter for want of a Material.
        QCOMPARE(s.names(model::applyFilterBookmark(s.elements(), bookmark, &s.project, 0.0001)),
            QStringList({"wall1"}));
        QCOMPARE(model::describeFilters(bookmark.getFilters()),
            QStringLiteral("[Material][conc*] & [Height][>2.7]"));
        QCOMPARE(model::describeFilters({}), QString());
    }

    void conditionListsTryEveryItem()
    {
        // The pattern yields two conditions, equal to 1 and greater than 10; the blank after ">"
        // does not split the operator from its number.
        const model::Filter numbers(QStringLiteral("1 > 10"),
            model::PropertyTypeKey(QStringLiteral("n"), model::DataTypeInt));
        QList<model::FilterItem*> items;
        int kind = 0;
        numbers.createFilterItems(items, kind);
        const double one = 1.0004;
        const double eleven = 11;
        const double five = 5;
        // 1.0004 differs from 1 by 0.0004, which lies within a tolerance of 0.001 but not within
        // 0.0001.
        QVERIFY(model::anyNumberConditionMatches(&one, items, 0.001));
        QVERIFY(!model::anyNumberConditionMatches(&one, items, 0.0001));
        QVERIFY(model::anyNumberConditionMatches(&eleven, items, 0.0001));
        QVERIFY(!model::anyNumberConditionMatches(&five, items, 0.0001));
        // A null pointer stands for a missing number and matches no condition in this list.
        QVERIFY(!model::anyNumberConditionMatches(nullptr, items, 0.0001));
        // Conditions of another kind accept nothing.
        QVERIFY(!model::anyTextConditionMatches(QStringLiteral("1"), items));
        const QDateTime time(QDate(2020, 1, 1), QTime(0, 0));
        QVERIFY(!model::anyDateConditionMatches(&time, items));
        // createFilterItems() hands over the items, so the caller has to delete them.
        qDeleteAll(items);
    }
};

VELMAR_TEST(TestFilterEvaluation)
#include "tst_filterevaluation.moc"
