/*
 * Checks LinkRuleModel in its two roles: a Qt table with one row for each rule, and a provider
 * that offers the rule of an element as a property. LinkedProjects supplies the projects, rules
 * and tasks, and Table adds Qt's model tester for tests that work on rows. QSignalSpy and
 * CountingConsumer count notifications, so a refused or unchanged edit can be seen to notify
 * nobody. Rules are assigned to elements through the model, and a task without its own rule can
 * take the one of its group.
 */
#include <model/domainmask.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/property.h>

#include <basic/errorcode.h>

#include <modelTestSupport/countingconsumer.h>
#include <modelTestSupport/linkedprojects.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using model::LinkRule;
using model::LinkRuleModel;
using modelTestSupport::LinkedProjects;

// Names come in the order of getLinkRules, which the tests also take as row order, so this serves
// to check the result of a sort.
QStringList ruleNames(const LinkRuleModel* rules)
{
    QStringList names;
    for (const LinkRule* rule : rules->getLinkRules())
        names << rule->getName();
    return names;
}

// Turns a null property into a readable text, so a missing value fails the comparison instead of
// being dereferenced.
QString textOf(const model::IProperty* value)
{
    return value ? value->toString() : QStringLiteral("<none>");
}

// The tester watches the table while a test changes it and reports broken model rules, such as
// wrong row signals, as test failures. p must stay declared before tester: members are built in
// this order, so the rules exist when the tester receives them, and the tester is destroyed before
// they are.
struct Table
{
    Table()
        : tester(p.rules(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }

    LinkedProjects p;
    QAbstractItemModelTester tester;
};

} // namespace

class TestLinkRuleModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so each one starts with fresh singletons. The
    // reset after the last test keeps this class from leaving state to whatever runs next in the
    // same process.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void ruleNamesStayUnique()
    {
        Table t;
        LinkRuleModel* rules = t.p.rules();
        modelTestSupport::CountingConsumer listener;
        // From here on the listener counts what the model announces: one change of types for each
        // of the three rules added below.
        listener.addPropertyProvider(rules, false);
        t.p.addRule("Level", "a", "b");
        t.p.addRule("Level", "a", "b");
        LinkRule* third = t.p.addRule("Level", "a", "b");
        QCOMPARE(ruleNames(rules), QStringList({"Level", "Level~(2)", "Level~(3)"}));
        QCOMPARE(rules->rowCount(), 3);
        QCOMPARE(listener.types, 3);
        // Adding a rule that the model already holds changes nothing; a second row for the same
        // object would break the lookups by name and id.
        rules->addLinkRule(third);
        QCOMPARE(rules->rowCount(), 3);

        const QModelIndex name = rules->index(2, LinkRuleModel::ColumnName);
        // Setting a rule's current name is no change and returns false. It must not count the rule
        // itself as a clash and turn the name into another numbered one.
        QVERIFY(!rules->setData(name, "Level~(3)"));
        QVERIFY(rules->setData(name, "Storey"));
        // "Storey" now belongs to the third rule, so the edit is accepted but stored as
        // "Storey~(2)". The view has to read the cell again to see the name actually given.
        QVERIFY(rules->setData(rules->index(1, LinkRuleModel::ColumnName), "Storey"));
        QCOMPARE(ruleNames(rules), QStringList({"Level", "Storey~(2)", "Storey"}));
        // Three additions and two renames make 5. The repeated addition and the refused rename add
        // nothing.
        QCOMPARE(listener.types, 5);
        QCOMPARE(rules->findLinkRuleByName("Storey"), third);
        QCOMPARE(rules->findLinkRuleById(third->getID()), third);
        QVERIFY(!rules->findLinkRuleByName("Level~(3)"));
    }

    void tableCells()
    {
        Table t;
        LinkRuleModel* rules = t.p.rules();
        // addRule takes the name, then the left and the right property. The table shows the right
        // one first: columns 3 and 4 hold the right name and datatype, columns 6 and 7 the left
        // ones, so "Code" is expected in column 3.
        LinkRule* plain = t.p.addRule("Plain", "Location", "Code");
        LinkRule* pattern = t.p.addRule("Pattern", "Location", "[[Name]]-[[Level]]");
        pattern->setActive(false);

        QCOMPARE(rules->columnCount(), 8);
        QStringList headers;
        for (int column = 0; column < 8; ++column)
            headers << rules->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers,
            QStringList({"Active", "Name", " ", "CAD Property", "CAD Datatype", " ",
                "Task Property", "Task Datatype"}));
        // Without a linked project the headers lose the word in front but keep the space, giving "
        // Property". The project is set again afterwards for the cell checks.
        rules->setLinkedProject(nullptr);
        QCOMPARE(rules->headerData(3, Qt::Horizontal).toString(), QStringLiteral(" Property"));
        QCOMPARE(rules->headerData(4, Qt::Horizontal).toString(), QStringLiteral(" Datatype"));
        rules->setLinkedProject(&t.p.elements);

        auto cell = [rules](int row, int column, int role = Qt::DisplayRole) {
            return rules->index(row, column).data(role);
        };
        QCOMPARE(cell(0, 0, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(cell(1, 0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(cell(0, 1, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!cell(0, 1, Qt::ForegroundRole).isValid());
        // Grey marks the name of an inactive rule. An active rule returns no colour at all and
        // leaves the choice to the view.
        QCOMPARE(cell(1, 1, Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 200, 200));
        // Columns 2 and 5 are black separators, and column 5 shows a white "=" between the two
        // sides.
        QCOMPARE(cell(0, 2, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::black));
        QCOMPARE(cell(0, 5).toString(), QStringLiteral("="));
        QCOMPARE(cell(0, 5, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
        QCOMPARE(cell(0, 3).toString(), QStringLiteral("Code"));
        QCOMPARE(cell(0, 4).toString(), QStringLiteral("xs:string"));
        QCOMPARE(cell(0, 3, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
        QCOMPARE(cell(1, 3).toString(), QStringLiteral("[[Name]]-[[Level]]"));
        // Text with [[...]] is a pattern and is shown in blue, here even though the rule is
        // inactive. A pattern has no datatype of its own, so the cell beside it is empty and, as
        // checked below, not editable.
        QCOMPARE(cell(1, 3, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
        QCOMPARE(cell(1, 4).toString(), QString());
        QCOMPARE(cell(1, 7).toString(), QStringLiteral("xs:string"));

        QVERIFY(rules->flags(rules->index(0, 4)) & Qt::ItemIsEditable);
        QVERIFY(rules->flags(rules->index(0, 4)) & Qt::ItemIsDragEnabled);
        QVERIFY(!(rules->flags(rules->index(1, 4)) & Qt::ItemIsEditable));
        // The active flag is switched through its check box and not by typing, so column 0 is
        // checkable but not editable.
        QVERIFY(!(rules->flags(rules->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(rules->flags(rules->index(0, 0)) & Qt::ItemIsUserCheckable);
        // Compared for equality, not by single bits: a separator must not be selectable, editable
        // or draggable.
        for (int column : {2, 5})
            QCOMPARE(rules->flags(rules->index(0, column)), Qt::ItemIsEnabled);

        // The user role carries the rule's id inside an XML fragment. The id still identifies the
        // rule after a rename, which the name would not.
        QCOMPARE(rules->itemData(rules->index(0, 1)).value(Qt::UserRole).toString(),
            QStringLiteral("<activities-lr>%1</activities-lr>").arg(plain->getID()));
        QCOMPARE(rules->itemText(0), QString());
    }

    void editing()
    {
        Table t;
        LinkRuleModel* rules = t.p.rules();
        LinkRule* rule = t.p.addRule("R", "Location", "Code");
        modelTestSupport::CountingConsumer listener;
        listener.addPropertyProvider(rules, false);
        // Two counters run side by side: dataChanged tells views to redraw, while the listener
        // hears of changed property values. They agree for the edits of the keys and part ways for
        // the active flag.
        QSignalSpy changed(rules, &QAbstractItemModel::dataChanged);

        QVERIFY(rules->setData(rules->index(0, 3), "Mark"));
        // Writing the same text again is no change, so it returns false and must not notify.
        QVERIFY(!rules->setData(rules->index(0, 3), "Mark"));
        QVERIFY(rules->setData(rules->index(0, 7), "xs:int"));
        // An empty datatype text makes the type undefined and leaves the name "Mark" alone.
        QVERIFY(rules->setData(rules->index(0, 4), QString()));
        QCOMPARE(
            rule->getRightProperty(), model::PropertyTypeKey("Mark", model::DataTypeUndefined));
        QCOMPARE(rule->getLeftProperty(), model::PropertyTypeKey("Location", model::DataTypeInt));
        // Three accepted edits give three notifications on each side, and the repeated "Mark"
        // gives none.
        QCOMPARE(listener.values, 3);
        QCOMPARE(changed.count(), 3);

        QVERIFY(rules->setData(rules->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!rule->isActive());
        // Switching the flag reports the whole row, columns 0 to 7, because the colour of the name
        // depends on it too. Reporting the check box cell alone would leave the old colour on
        // screen.
        QCOMPARE(changed.last().at(0).toModelIndex(), rules->index(0, 0));
        QCOMPARE(changed.last().at(1).toModelIndex(), rules->index(0, 7));
        QVERIFY(!rules->setData(rules->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        // The flag is no property value, so the listener stays at 3.
        QCOMPARE(listener.values, 3);

        // Column 5 is a separator, and column 0 takes a value through the check state role but not
        // as text.
        QVERIFY(!rules->setData(rules->index(0, 5), "x"));
        QVERIFY(!rules->setData(rules->index(0, 0), "x"));
        QVERIFY(rules->setData(rules->index(0, 6), "[[Name]]"));
        // The left side has just become a pattern, so its datatype can no longer be set, in line
        // with the cell that tableCells finds not editable.
        QVERIFY(!rules->setData(rules->index(0, 7), "xs:string"));
    }

    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");

        // "A" is the one active rule and comes first in descending order. The two inactive ones
        // tie, so their places are left open.
        QTest::newRow("active") << 0 << int(Qt::DescendingOrder) << QStringList({"A", "?", "?"});
        QTest::newRow("name") << 1 << int(Qt::AscendingOrder) << QStringList({"A", "b", "c"});
        QTest::newRow("name descending")
            << 1 << int(Qt::DescendingOrder) << QStringList({"c", "b", "A"});
        // The right names are a for b, x for c and y for A, which gives b, c, A.
        QTest::newRow("right name") << 3 << int(Qt::AscendingOrder) << QStringList({"b", "c", "A"});
        QTest::newRow("right datatype")
            << 4 << int(Qt::AscendingOrder) << QStringList({"b", "c", "A"});
        QTest::newRow("left name") << 6 << int(Qt::DescendingOrder) << QStringList({"c", "b", "A"});
        // Datatypes sort by their text: xs:double for b, xs:int for c, xs:string for A.
        QTest::newRow("left datatype")
            << 7 << int(Qt::AscendingOrder) << QStringList({"b", "c", "A"});
        // Separator columns have nothing to sort by, so the rules keep the order in which they
        // were added, whichever direction is asked for.
        QTest::newRow("separator") << 2 << int(Qt::AscendingOrder) << QStringList({"c", "A", "b"});
        QTest::newRow("equals") << 5 << int(Qt::DescendingOrder) << QStringList({"c", "A", "b"});
    }

    void sorting()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);

        Table t;
        // The rules are added as c, A, b. That order matches none of the results expected for a
        // sortable column, so a sort that did nothing would be noticed.
        LinkRule* c = t.p.addRule("c", "z", "x");
        LinkRule* a = t.p.addRule("A", "x", "y");
        LinkRule* b = t.p.addRule("b", "y", "a");
        b->setActive(false);
        c->setActive(false);
        // The left datatypes are all set by hand to three different types, so the order in column
        // 7 has no ties. On the right, A keeps the type that addRule gave it.
        a->setLeftProperty(model::PropertyTypeKey("x", model::DataTypeString));
        b->setLeftProperty(model::PropertyTypeKey("y", model::DataTypeDouble));
        c->setLeftProperty(model::PropertyTypeKey("z", model::DataTypeInt));
        c->setRightProperty(model::PropertyTypeKey("x", model::DataTypeDouble));
        b->setRightProperty(model::PropertyTypeKey("a", model::DataTypeBoolean));
        t.p.rules()->sort(column, Qt::SortOrder(order));
        // "?" stands for rules whose order among themselves the sort leaves open.
        QStringList sorted = ruleNames(t.p.rules());
        // Copies each "?" over the actual name at the same place, so that place matches whatever
        // the sort put there.
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i) == QLatin1String("?"))
                sorted[i] = names.at(i);
        }
        QCOMPARE(sorted, names);
    }

    void assignmentsAndRuleProperty()
    {
        LinkedProjects p;
        LinkRuleModel* rules = p.rules();
        LinkRule* rule = p.addRule("Level", "Location", "Code");
        modelTestSupport::TestContainer* group = p.addTaskGroup("group");
        modelTestSupport::TestElement* task = p.addTask("task", group);
        QSignalSpy set(rules, &LinkRuleModel::linkruleSetToElement);
        QSignalSpy removed(rules, &LinkRuleModel::linkruleRemovedFromElement);

        // The last argument asks for a signal, so this assignment takes effect silently. The two
        // calls that follow do ask for one but are refused, for a null rule and for a rule this
        // model does not hold. The count of 0 below covers all three.
        rules->setLinkRuleToElement(group, rule, false);
        rules->setLinkRuleToElement(task, nullptr, true);
        LinkRule foreign(model::DomainActivities, QStringLiteral("foreign"));
        rules->setLinkRuleToElement(task, &foreign, true);
        QCOMPARE(set.count(), 0);
        QVERIFY(!rules->getLinkRuleOfElement(task));

        bool inherited = false;
        // The task has no rule of its own and gets the one of its group. The flag reports this,
        // and with inheritance switched off the same question gives null.
        QCOMPARE(rules->getEffectiveLinkRule(task, true, &inherited), rule);
        QVERIFY(inherited);
        QVERIFY(!rules->getEffectiveLinkRule(task, false, &inherited));
        model::IProperty* value = rules->getProperty(task, "zrLinkRule", 2, true, &inherited);
        QCOMPARE(textOf(value), QStringLiteral("Level"));
        // Colour tells the two cases apart: an inherited value is paler than one set on the
        // element itself, as the group's check below shows.
        QCOMPARE(value->getColor(), QColor("#f1f8e9"));
        QVERIFY(inherited);
        QVERIFY(!rules->getProperty(task, "zrLinkRule", 2, false, nullptr));
        value = rules->getProperty(group, "zrLinkRule", 2, true, &inherited);
        QCOMPARE(value->getColor(), QColor("#ccff90"));
        QVERIFY(!inherited);
        // The datatype is part of the property's key, so the right name with another type finds
        // nothing.
        QVERIFY(!rules->getProperty(group, "zrLinkRule", model::DataTypeInt, true, nullptr));

        // Writing through the provider: by name, then empty to remove.
        p.taskModel->getMetaData().clearModified();
        // The result is 1 when something changed, -1 for an unknown rule, an unknown element or
        // the value property, and 0 for a datatype that does not fit.
        QCOMPARE(rules->setPropertyValue(task->getID(), "zrLinkRule", 2, "Level"), 1);
        QCOMPARE(set.count(), 1);
        QCOMPARE(rules->getLinkRuleOfElement(task), rule);
        // The flag was cleared just before the write, so it shows that assigning a rule marks the
        // task's model as modified.
        QVERIFY(p.taskModel->getMetaData().isModified());
        QCOMPARE(rules->setPropertyValue(task->getID(), "zrLinkRule", 2, "Other"), -1);
        // A failed write must keep the old assignment and not remove it first.
        QCOMPARE(rules->getLinkRuleOfElement(task), rule);
        QCOMPARE(rules->setPropertyValue("nobody", "zrLinkRule", 2, "Level"), -1);
        QCOMPARE(rules->setPropertyValue(task->getID(), "zrLinkRuleValue", 2, "x"), -1);
        QCOMPARE(rules->setPropertyValue(task->getID(), "zrLinkRule", 4, "Level"), 0);
        // The group is listed too, although its assignment sent no signal.
        QCOMPARE(rules->getElementsWithLinkRule(), QList<model::Element*>({group, task}));
        QCOMPARE(rules->setPropertyValue(task->getID(), "zrLinkRule", 2, QString()), 1);
        QCOMPARE(removed.count(), 1);
        QVERIFY(!rules->getLinkRuleOfElement(task));

        // A rule without a name is no inherited rule, and shows no value of its own.
        rule->setName(QString());
        // The group was never unassigned, yet both questions give null once the name is empty. The
        // property shows the rule's name, so there is nothing left to show.
        QVERIFY(!rules->getEffectiveLinkRule(task, true, nullptr));
        QVERIFY(!rules->getProperty(group, "zrLinkRule", 2, true, nullptr));
    }

    void providerTypesAndRefusals()
    {
        LinkedProjects p;
        LinkRuleModel* rules = p.rules();
        p.addRule("Level", "Location", "Code");
        QCOMPARE(rules->getProviderName(), QStringLiteral("LinkRules (activities-geometry)"));
        QCOMPARE(rules->getProviderRank(), 10);
        QCOMPARE(rules->getDomainMask(), 3);
        QCOMPARE(rules->getSupportedDomainMask(), 3);

        QHash<QString, model::PropertyTypeKey> types;
        rules->getPropertyTypes(model::DomainActivities, types);
        QStringList keys = types.keys();
        keys.sort();
        QCOMPARE(keys, QStringList({"zrLinkRule##xs:string", "zrLinkRuleValue##xs:string"}));
        types.clear();
        // Geometry alone contributes here, since documents asked for on their own give nothing
        // further down. The key is made from the domain "activities", the rule name "Level" and
        // "-LinkValue", so renaming a rule changes its property type.
        rules->getPropertyTypes(model::DomainGeometry | model::DomainDocuments, types);
        QCOMPARE(types.keys(), QStringList({"activities:Level-LinkValue##xs:string"}));
        const model::PropertyTypeKey linkValue = types.begin().value();
        QCOMPARE(rules->getAccessRights(linkValue), 2);
        QCOMPARE(rules->getAccessRights({"zrLinkRule", 2}), 6);
        // The type can also be found through the static lookup. It is registered for geometry
        // alone, although the request named documents as well.
        const model::PropertyType* registered = model::PropertyType::lookupByKey(linkValue);
        QVERIFY(registered);
        QCOMPARE(registered->getDomainMask(), int(model::DomainGeometry));
        types.clear();
        rules->getPropertyTypesOfObject(QString(), model::DomainAll, types);
        // The two fixed types plus one link value type for the single rule.
        QCOMPARE(types.size(), 3);
        types.clear();
        rules->getPropertyTypes(model::DomainDocuments, types);
        QVERIFY(types.isEmpty());

        basic::ErrorCode error;
        // Starts at a value no call should report, so the 0 checked below proves that the count is
        // written even when the deletion is refused.
        int deleted = 7;
        // The two fixed types cannot be deleted and answer -1, while the link value type of a rule
        // answers 0.
        QCOMPARE(rules->deletePropertyType(error, {"zrLinkRule", 2}, 2, deleted), -1);
        QCOMPARE(deleted, 0);
        QCOMPARE(rules->deletePropertyType(error, {"zrLinkRuleValue", 2}, 2, deleted), -1);
        QCOMPARE(rules->deletePropertyType(error, linkValue, 1, deleted), 0);

        // Without the linked project the provider answers no values.
        modelTestSupport::TestElement* task = p.addTask("task");
        // Assigned without a signal; the property must be there all the same. The next steps take
        // the linked project away and expect the same question to give null, so the loss comes
        // from the project and not from the assignment.
        rules->setLinkRuleToElement(task, rules->getLinkRules().first(), false);
        QVERIFY(rules->getProperty(task, "zrLinkRule", 2, false, nullptr));
        rules->setLinkedProject(nullptr);
        QVERIFY(!rules->getProperty(task, "zrLinkRule", 2, false, nullptr));
        QCOMPARE(rules->getProviderName(), QStringLiteral("LinkRules (activities-###)"));
    }

    void readFromVariantMap()
    {
        LinkedProjects p;
        modelTestSupport::TestElement* task = p.addTask("task");
        const QVariantMap left {{"Name", "Location"}, {"Datatype", "xs:string"}};
        // Both rules are called "R", and r2 has neither a flag nor keys. The mappings cover three
        // cases: a known element and rule, an element that is not there, and a rule id that no
        // rule has.
        const QVariantMap map {{"LinkRules",
                                   QVariantList {QVariantMap {{"ID", "r1"}, {"Name", "R"},
                                                     {"active", true}, {"PropertyLeft", left}},
                                       QVariantMap {{"ID", "r2"}, {"Name", "R"}}}},
            {"Mapping",
                QVariantList {QVariantMap {{"ElemID", "task"}, {"RuleID", "r2"}},
                    QVariantMap {{"ElemID", "gone"}, {"RuleID", "r1"}},
                    QVariantMap {{"ElemID", "task"}, {"RuleID", "r9"}}}}};
        QSignalSpy set(p.rules(), &LinkRuleModel::linkruleSetToElement);
        QVERIFY(p.rules()->readFromVariantMap(map));
        // Names are made unique on reading as well, so r2 becomes "R~(2)". The mapping refers to
        // rules by id and is not affected.
        QCOMPARE(ruleNames(p.rules()), QStringList({"R", "R~(2)"}));
        QCOMPARE(p.rules()->getLinkRules().first()->getLeftProperty().toString(),
            QStringLiteral("Location##xs:string"));
        // The map holds no type, so the rule takes the one of the project that owns the rules.
        QCOMPARE(p.rules()->getLinkRules().first()->getType(), int(model::DomainActivities));
        // The later entry that maps the same task to "r9" is dropped and must not undo the
        // assignment to r2.
        QCOMPARE(p.rules()->getLinkRuleOfElement(task), p.rules()->findLinkRuleById("r2"));
        // An element that is not loaded yet keeps its rule waiting.
        QCOMPARE(p.rules()->getPendingAssignments(), (QMap<QString, QString> {{"gone", "r1"}}));
        // Loading restores assignments without announcing them one by one.
        QCOMPARE(set.count(), 0);
        // A map without "LinkRules" is refused, even though its mapping list is valid and empty.
        QVERIFY(!p.rules()->readFromVariantMap({{"Mapping", QVariantList()}}));
    }

    void deletedElementsAndResetLoseTheirRules()
    {
        Table t;
        LinkedProjects& p = t.p;
        LinkRuleModel* rules = p.rules();
        LinkRule* rule = p.addRule("R", "Location", "Code");
        modelTestSupport::TestElement* kept = p.addTask("kept");
        modelTestSupport::TestElement* deleted = p.addTask("deleted");
        rules->setLinkRuleToElement(kept, rule, false);
        rules->setLinkRuleToElement(deleted, rule, false);

        QList<model::Element*> doomed {deleted};
        p.global.deleteElements(doomed, false);
        // The model lists elements by pointer, so an entry left behind would point at a deleted
        // element.
        QCOMPARE(rules->getElementsWithLinkRule(), QList<model::Element*>({kept}));

        modelTestSupport::TestModel* other = p.tasks.createModel("other");
        modelTestSupport::TestElement* inOther = other->addElement("inOther");
        rules->setLinkRuleToElement(inOther, rule, false);
        // A second way to lose elements: the whole model is deleted and no element is named. The
        // rule of its element must go just the same, while "kept" in the other model keeps its
        // own.
        p.tasks.deleteModel(other);
        QCOMPARE(rules->getElementsWithLinkRule(), QList<model::Element*>({kept}));

        // A reset removes the rules themselves together with their assignments. The tester in
        // Table is watching while the rows disappear.
        p.tasks.reset();
        QCOMPARE(rules->rowCount(), 0);
        QVERIFY(rules->getLinkRules().isEmpty());
        QVERIFY(rules->getElementsWithLinkRule().isEmpty());
    }
};

VELMAR_TEST(TestLinkRuleModel)
#include "tst_linkrulemodel.moc"
