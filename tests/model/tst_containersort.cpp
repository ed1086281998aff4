/*
 * Drives sorting, grouping and ungrouping of a container through a hierarchy view and checks the
 * child order this leaves in the model. A fixture builds a project with one container and three
 * property columns; a test adds elements, gives them values, calls the hierarchy by column number
 * and reads the names back. Progress texts are recorded on the side and compared too. The sort
 * comparison is shared state: it is set before a comparison function is called directly, and has
 * to be empty again after a sort.
 */
#include <model/containersort.h>
#include <model/model.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/property.h>

#include <basic/platform.h>
#include <basic/progress.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestHierarchy;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

const model::PropertyTypeKey Height(QStringLiteral("Height"), model::DataTypeDouble);
const model::PropertyTypeKey Note(QStringLiteral("Note"), model::DataTypeString);
const model::PropertyTypeKey Level(QStringLiteral("Level"), model::DataTypeInt);
// View columns of the fixture's hierarchy.
constexpr int NameColumn = 0;
// The numbers follow the list passed to showColumns(), with the name in front at 0. Reordering
// that list without these constants would make the tests sort by another property.
constexpr int HeightColumn = 1;
constexpr int NoteColumn = 2;
constexpr int LevelColumn = 3;

// Messages and statuses go into separate lists, which sortOrders() compares as a whole, so that an
// extra or repeated line fails it. Progress values are dropped.
class Lines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    void status(const QString& text) override { statuses << text; }

    QStringList messages;
    QStringList statuses;
};

// One model whose root holds the container "box" with the sort's subjects.
struct Fixture
{
    Fixture()
        : project(&global)
    {
        global.addProject(&project);
        global.setProgress(&lines);
        model = project.createModel(QStringLiteral("model"));
        box = model->addContainer(QStringLiteral("box"));
        project.hierarchy()->showColumns({Height, Note, Level});
    }
    // The global project was given the address of lines, so it is withdrawn before the members are
    // destroyed.
    ~Fixture() { global.removeProgress(&lines); }

    TestHierarchy* hierarchy() const { return project.hierarchy(); }
    // Without a parent the element goes into box, so the order of the add() calls is the unsorted
    // order a test starts from.
    TestElement* add(const QString& name, model::IContainer* parent = nullptr)
    {
        return model->addElement(name, parent ? parent : box);
    }
    // The type is registered first because the property is created from the registered type, not
    // from the key. The value is stored in the project's repository under the element's ID.
    void set(model::Element* element, const model::PropertyTypeKey& key, const QVariant& value)
    {
        model::PropertyType* type = model::PropertyType::registerType(key.getName(),
            key.getDataType(), modelTestSupport::TestDomain, QString(), true, QString());
        project.getRepository()->setProperty(element->getID(), type->createProperty(value));
    }
    // Reads the container's own child list, so hidden elements appear in the result as well.
    static QStringList names(const model::IContainer* container)
    {
        QStringList names;
        for (int i = 0; i < container->childCount(); ++i)
            names << container->getChildObject(i)->getName();
        return names;
    }

    // Members are destroyed in reverse order: project goes before global, whose address it was
    // given, and lines goes last. Keep this order when adding members.
    Lines lines;
    TestGlobalProject global;
    TestProject project;
    TestModel* model;
    TestContainer* box;
};

} // namespace

class TestContainerSort : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each data row too, so rows do not inherit singletons from one
    // another.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void sortOrders_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("expected");

        // Children in the order hidden, d, c, b, a. Height: a 3, b none, c -1, d 3, hidden 1.
        // Note: a "a", b "B", c none, d "b". Ties keep their order; hidden children go last.
        QTest::newRow("numbers ascending")
            << HeightColumn << false << QStringList({"c", "b", "d", "a", "hidden"});
        // d and a tie at 3 and d was added first, so d leads in both directions; descending is
        // therefore not the ascending list reversed. b has no height and ranks between -1 and 3,
        // as a 0 would.
        QTest::newRow("numbers descending")
            << HeightColumn << true << QStringList({"d", "a", "b", "c", "hidden"});
        // c has no note and ranks as an empty text. "B" (66) then precedes "a" (97) and "b" (98),
        // whereas a comparison ignoring case would put a before b.
        QTest::newRow("texts by character code")
            << NoteColumn << false << QStringList({"c", "b", "a", "d", "hidden"});
        QTest::newRow("texts descending")
            << NoteColumn << true << QStringList({"d", "a", "b", "c", "hidden"});
        QTest::newRow("names") << NameColumn << false
                               << QStringList({"a", "b", "c", "d", "hidden"});
        QTest::newRow("names descending")
            << NameColumn << true << QStringList({"d", "c", "b", "a", "hidden"});
    }

    void sortOrders()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QStringList, expected);
        Fixture f;
        TestElement* hidden = f.add(QStringLiteral("hidden"));
        TestElement* d = f.add(QStringLiteral("d"));
        TestElement* c = f.add(QStringLiteral("c"));
        TestElement* b = f.add(QStringLiteral("b"));
        TestElement* a = f.add(QStringLiteral("a"));
        f.set(a, Height, 3.0);
        f.set(c, Height, -1.0);
        f.set(d, Height, 3.0);
        f.set(hidden, Height, 1.0);
        f.set(a, Note, QStringLiteral("a"));
        f.set(b, Note, QStringLiteral("B"));
        f.set(d, Note, QStringLiteral("b"));
        f.project.setVisible(hidden, false);
        // The tester checks the model while its signals arrive and reports violations as test
        // failures, so it has to exist before the sort.
        QAbstractItemModelTester tester(
            f.hierarchy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Taken before the sort, this index has to be moved along by the model. In the "names" row
        // a goes from last child to first, so an index left in the old place would differ from the
        // fresh one below.
        const QPersistentModelIndex followed(f.hierarchy()->createIndexForObject(0, a));

        f.hierarchy()->sortContainerByColumn(f.box, column, descending, 0);
        QCOMPARE(Fixture::names(f.box), expected);
        QCOMPARE(QModelIndex(followed), f.hierarchy()->createIndexForObject(0, a));
        QCOMPARE(f.box->getState(), 2);
        QCOMPARE(f.lines.messages, QStringList({"Container [box] sorted."}));
        QCOMPARE(f.lines.statuses, QStringList({"Sorting container [box] (5 items) ..."}));
        // The comparison used for the sort must be gone once the call has returned.
        QVERIFY(!model::containerSortComparison());
    }

    void statusKeepsPlaceholdersOfNames()
    {
        Fixture f;
        // A name with placeholders shows whether name and count are filled in together. If the
        // count were inserted by a second arg() call, it would replace the %1 inside the name and
        // give "502 %2".
        TestContainer* odd = f.model->addContainer(QStringLiteral("50%1 %2"), f.box);
        f.add(QStringLiteral("b"), odd);
        f.add(QStringLiteral("a"), odd);
        f.hierarchy()->sortContainerByColumn(odd, NameColumn, false, 0);
        QCOMPARE(f.lines.statuses, QStringList({"Sorting container [50%1 %2] (2 items) ..."}));
    }

    void sortDepth()
    {
        Fixture f;
        TestContainer* inner = f.model->addContainer(QStringLiteral("inner"), f.box);
        f.add(QStringLiteral("z"), inner);
        f.add(QStringLiteral("y"), inner);
        f.add(QStringLiteral("b"));
        f.add(QStringLiteral("a"));
        // Depth 1 sorts the children of box alone; inner is moved as a child but keeps z before y.
        f.hierarchy()->sortContainerByColumn(f.box, NameColumn, false, 1);
        QCOMPARE(Fixture::names(f.box), QStringList({"a", "b", "inner"}));
        QCOMPARE(Fixture::names(inner), QStringList({"z", "y"}));
        f.hierarchy()->sortContainerByColumn(f.model->getRootContainer(), NameColumn, true, 0);
        QCOMPARE(Fixture::names(f.box), QStringList({"inner", "b", "a"}));
        QCOMPARE(Fixture::names(inner), QStringList({"z", "y"}));
        // Depth 0 goes down into sub-containers. The descending call above could not show this, as
        // z, y is already descending; here inner has to turn to y, z.
        f.hierarchy()->sortContainerByColumn(f.box, NameColumn, false, 0);
        QCOMPARE(Fixture::names(inner), QStringList({"y", "z"}));

        // A column beyond the view gives nothing to do.
        f.hierarchy()->sortContainerByColumn(f.box, 4, true, 0);
        // The last column is 3. A descending sort would have given inner, b, a, so the unchanged
        // order shows that column 4 did nothing.
        QCOMPARE(Fixture::names(f.box), QStringList({"a", "b", "inner"}));
    }

    void childLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("at the limit") << model::MaxSortedChildren;
        QTest::newRow("beyond") << model::MaxSortedChildren + 1;
    }

    void childLimit()
    {
        QFETCH(int, count);
        Fixture f;
        auto* big = new TestContainer(QStringLiteral("big"), f.box);
        // Padding to six digits makes text order equal number order, and the names go in from
        // highest to lowest. With 5001 children an unsorted container still starts with "005001",
        // a sorted one with "000001".
        for (int i = count; i > 0; --i)
            new TestElement(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), big);
        // The sort starts at box, which has a single child, so the limit is applied to the nested
        // container by its own child count.
        f.hierarchy()->sortContainerByColumn(f.box, NameColumn, false, 0);
        const bool sorted = count <= model::MaxSortedChildren;
        QCOMPARE(big->getChildObject(0)->getName(),
            sorted ? QStringLiteral("000001") : QString::number(count).rightJustified(6, '0'));
        QCOMPARE(f.lines.messages.contains(
                     QStringLiteral("Skip container [big], more than 5000 items!")),
            !sorted);
        f.box->removeChild(big);
        big->deleteChildren();
        delete big;
    }

    // Checks that no node precedes itself, that no two precede each other and that precedence is
    // transitive. Standard sort algorithms have undefined behaviour with a comparison that breaks
    // these rules.
    void strictWeakOrders()
    {
        Fixture f;
        QList<model::IContainerObject*> nodes;
        for (const QString& name : QStringList({"p", "q", "q", "r"})) {
            // Elements are added as p0, q1, q2 and r3 and renamed afterwards, so that two share
            // the name q. By height p and both q tie at 2, while r has 0.
            TestElement* element = f.add(name + QString::number(nodes.size()));
            element->setName(name);
            f.set(element, Height, name == QLatin1String("r") ? 0.0 : 2.0);
            nodes << element;
        }
        TestElement* hidden = f.add(QStringLiteral("hidden"));
        f.project.setVisible(hidden, false);
        TestElement* hidden2 = f.add(QStringLiteral("hidden2"));
        f.project.setVisible(hidden2, false);
        nodes << hidden << hidden2;
        model::IContainer bare;
        nodes << &bare;

        const QList<model::ContainerComparison> comparisons
            = {&model::compareByValueAscending, &model::compareByValueDescending,
                &model::compareByNameAscending, &model::compareByNameDescending};
        for (model::ContainerComparison compare : comparisons) {
            // The comparison functions take just two objects, so project and key reach them
            // through shared state that must be set first.
            model::setContainerSort(&f.project, Height, compare);
            for (model::IContainerObject* a : nodes) {
                QVERIFY(!compare(a, a));
                for (model::IContainerObject* b : nodes) {
                    QVERIFY(!(compare(a, b) && compare(b, a)));
                    for (model::IContainerObject* c : nodes) {
                        if (compare(a, b) && compare(b, c))
                            QVERIFY(compare(a, c));
                    }
                }
            }
        }
        // Visible before hidden before nodes without element, in both directions.
        QVERIFY(model::compareByNameDescending(nodes.first(), hidden));
        QVERIFY(model::compareByNameDescending(hidden, &bare));
        model::resetContainerSort();
    }

    void grouping()
    {
        Fixture f;
        TestElement* one = f.add(QStringLiteral("one"));
        TestElement* two = f.add(QStringLiteral("two"));
        TestElement* oneAgain = f.add(QStringLiteral("oneAgain"));
        f.add(QStringLiteral("none"));
        TestElement* hidden = f.add(QStringLiteral("hidden"));
        f.set(one, Level, 1);
        f.set(two, Level, 2);
        f.set(oneAgain, Level, 1);
        // hidden has the same level as one, yet it is expected to stay directly in box instead of
        // joining group 1.
        f.set(hidden, Level, 1);
        f.project.setVisible(hidden, false);
        QAbstractItemModelTester tester(
            f.hierarchy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(f.hierarchy(), &model::IObjectHierarchy::modelResetFinished);

        f.hierarchy()->groupContainerByPropertyValue(f.box, LevelColumn);
        // The whole regrouping is announced as one model reset, however many objects change their
        // parent.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(Fixture::names(f.box), QStringList({"hidden", "1", "2", "(empty)"}));
        auto* groupOne = dynamic_cast<model::IContainer*>(f.box->childAt(1));
        QVERIFY(groupOne);
        QCOMPARE(Fixture::names(groupOne), QStringList({"one", "oneAgain"}));
        QCOMPARE(Fixture::names(dynamic_cast<model::IContainer*>(f.box->childAt(3))),
            QStringList({"none"}));
        // Index 2 is group "2", since hidden takes index 0. The mark on a group holds the current
        // user's name, not the grouped column.
        const model::IProperty* mark = f.project.getProperty(f.box->childAt(2),
            QStringLiteral("zrGroupedBy"), model::DataTypeString, false, nullptr);
        QVERIFY(mark);
        QCOMPARE(mark->toString(), basic::currentUserName());
        const model::PropertyType* type = model::PropertyType::lookupByName(
            QStringLiteral("zrGroupedBy"), model::DataTypeString);
        QVERIFY(type && !type->isInheritable());
        QCOMPARE(type->getDomainMask(), 0xffffff);

        // A plain sub-container stays; the members come back after the remaining children.
        f.model->addContainer(QStringLiteral("plain"), f.box);
        f.hierarchy()->ungroupContainer(f.box);
        QCOMPARE(reset.count(), 2);
        // Members return group by group: one and oneAgain, then two, then none. The order before
        // grouping, with two in the middle, is not restored.
        QCOMPARE(Fixture::names(f.box),
            QStringList({"hidden", "plain", "one", "oneAgain", "two", "none"}));
        QCOMPARE(f.global.deletedNames, QStringList({"1", "2", "(empty)"}));

        // A column beyond the view groups nothing.
        f.hierarchy()->groupContainerByPropertyValue(f.box, 9);
        QCOMPARE(f.box->childCount(), 6);
    }
};

VELMAR_TEST(TestContainerSort)
#include "tst_containersort.moc"
