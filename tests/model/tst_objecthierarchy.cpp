/*
 * Checks the item model that shows a project's models as a tree with a name column and property
 * columns: index mapping, headers, colours, cell values, editing, flags and the moving of nodes.
 * Each test builds its own Tree, changes nodes or properties through the project or the item
 * model, and reads the outcome back through Qt's item roles or the containers. Where structure or
 * columns change, a QAbstractItemModelTester watches the model's signals for inconsistent indexes,
 * and persistent indexes show that a node keeps its identity when it moves. Shared singletons are
 * reset before each test, so a Tree registers its property types anew.
 */
#include <model/metadata.h>
#include <model/model.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/property.h>
#include <model/resourceicons.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

namespace {

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestHierarchy;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

// A key is only a name and a data type and can therefore be a constant. The property type behind
// it has to be registered again in each test, because init() resets the singletons.
const model::PropertyTypeKey Height(QStringLiteral("Height"), model::DataTypeDouble);
const model::PropertyTypeKey Note(QStringLiteral("Note"), model::DataTypeString);

// Repeated calls for one key must give the type already registered: headerLabels() sets a display
// name through the returned pointer and expects the column to show it.
model::PropertyType* typeOf(const model::PropertyTypeKey& key)
{
    return model::PropertyType::registerType(
        key.getName(), key.getDataType(), modelTestSupport::TestDomain, QString(), true, QString());
}

// A node that takes drops on its property cells, as document elements do.
class DropElement : public model::Element
{
public:
    // IContainerObject is a virtual base, so this most derived class has to initialise it itself.
    // Any initialiser for it in Element's constructor is skipped when a DropElement is built.
    DropElement(const QString& name, model::IContainer* parent)
        : model::IContainerObject(parent, true)
        , model::Element(name, name)
    {
    }
    int getType() const override { return modelTestSupport::TestDomain; }
    bool acceptsDrop(const QString&) const override { return true; }
};

// Two models under the hierarchy root; the first holds three levels:
//   first / group / a, b, inner / x
//   first / leaf
//   second / slab
// The view shows the name column and the columns Height and Note.
struct Tree
{
    Tree()
        : project(&global)
    {
        global.addProject(&project);
        // The order of creation decides the top-level rows: first becomes row 0 and second row 1.
        first = project.createModel(QStringLiteral("first"));
        second = project.createModel(QStringLiteral("second"));
        group = first->addContainer(QStringLiteral("group"));
        a = first->addElement(QStringLiteral("a"), group);
        b = first->addElement(QStringLiteral("b"), group);
        inner = first->addContainer(QStringLiteral("inner"), group);
        x = first->addElement(QStringLiteral("x"), inner);
        leaf = first->addElement(QStringLiteral("leaf"));
        slab = second->addElement(QStringLiteral("slab"));
        typeOf(Height);
        typeOf(Note);
        // The name takes column 0, so Height is column 1 and Note column 2 unless a test changes
        // the columns.
        hierarchy()->showColumns({Height, Note});
    }

    TestHierarchy* hierarchy() const { return project.hierarchy(); }
    // The argument order is the reverse of createIndexForObject(), so that the column can default
    // to 0. The result is invalid for a node that has no row.
    QModelIndex indexOf(model::IContainerObject* node, int column = 0) const
    {
        return hierarchy()->createIndexForObject(column, node);
    }
    // Writes straight to the project's repository and so does not go through setData(). Height has
    // the data type double, but a text such as "=SUM" is also accepted for it and is then treated
    // as a formula.
    void set(model::Element* element, const model::PropertyTypeKey& key, const QVariant& value)
    {
        project.getRepository()->setProperty(element->getID(), typeOf(key)->createProperty(value));
    }
    QStringList childNames(model::IContainer* container) const
    {
        QStringList names;
        for (int i = 0; i < container->childCount(); ++i)
            names << container->getChildObject(i)->getName();
        return names;
    }

    // Must stay in front of project: members are built in the order of declaration and destroyed
    // in reverse, and project receives the address of global.
    TestGlobalProject global;
    TestProject project;
    TestModel* first;
    TestModel* second;
    TestContainer* group;
    TestElement* a;
    TestElement* b;
    TestContainer* inner;
    TestElement* x;
    TestElement* leaf;
    TestElement* slab;
};

// An invalid variant turns into an invalid QColor, which compares equal to the default QColor()
// that stands for "no colour" in the tests.
QColor colorOf(const QVariant& value)
{
    return value.value<QColor>();
}

} // namespace

class TestObjectHierarchy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test also calls this before each data row, so the rows of textColours() do not build on
    // one another.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void treeMapping()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        // The tester runs its checks when it is attached and again whenever the model signals a
        // change. Failures are reported as failures of the running test.
        QAbstractItemModelTester tester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTreeView view;
        view.setModel(model);
        view.expandAll();

        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->columnCount(), 3);
        const QModelIndex first = model->index(0, 0);
        const QModelIndex group = model->index(0, 0, first);
        QCOMPARE(model->data(group).toString(), QStringLiteral("group"));
        QCOMPARE(model->rowCount(group), 3);
        const QModelIndex inner = model->index(2, 0, group);
        QCOMPARE(model->parent(inner), group);
        QCOMPARE(model->data(model->index(0, 0, inner)).toString(), QStringLiteral("x"));
        // The models are the top rows. The hierarchy root above them has no index of its own, so
        // their parent is the invalid index.
        QVERIFY(!model->parent(first).isValid());
        QCOMPARE(t.indexOf(t.x), model->index(0, 0, inner));

        // Only column 0 has children.
        const QModelIndex groupName = model->index(0, 1, first);
        QVERIFY(!model->index(0, 0, groupName).isValid());
        QCOMPARE(model->rowCount(groupName), 0);

        // An uncounted child is no row.
        auto* hidden = new TestElement(QStringLiteral("uncounted"), nullptr);
        t.group->addChild(hidden, false);
        QCOMPARE(model->rowCount(group), 3);
        QVERIFY(!t.indexOf(hidden).isValid());
        // The child was added by hand and is detached before it is deleted, so the group is not
        // left with a pointer to a destroyed node.
        t.group->removeChild(hidden);
        delete hidden;

        // A hierarchy without a root has to answer like an empty model, even for an index that
        // comes from another hierarchy, and must accept null drop data.
        TestHierarchy empty(nullptr, &t.project);
        QCOMPARE(empty.rowCount(), 0);
        QVERIFY(!empty.index(0, 0).isValid());
        QVERIFY(!empty.parent(first).isValid());
        QCOMPARE(empty.supportedDropActions(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        QVERIFY(!empty.dropMimeData(nullptr, Qt::MoveAction, 0, 0, QModelIndex()));
    }

    void headerLabels()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        model::PropertyType* height = typeOf(Height);
        // The type is changed after its column is already shown, so the header has to read the
        // name and unit from the type when asked.
        height->setDisplayName(QStringLiteral("Höhe"));
        height->setUnit(QStringLiteral("m"));

        QCOMPARE(model->getColumnKey(0).getName(), QStringLiteral("_OBJECT_NAME_"));
        QCOMPARE(model->getColumnKey(2), Note);
        // With three columns, 3 is the first number past the end. It yields a key of undefined
        // type instead of failing.
        QCOMPARE(model->getColumnKey(3).getDataType(), int(model::DataTypeUndefined));
        // Property headers start with five spaces and end with the unit in brackets. The tooltip
        // gives the plain registered name, "Height", without display name or unit.
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("     Höhe [m]"));
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Height"));
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Name"));
        QVERIFY(!model->headerData(3, Qt::Horizontal).isValid());
        QVERIFY(!model->headerData(3, Qt::Vertical).isValid());
        // Vertical headers answer for the same range as the columns: 2 is valid and 3 is not,
        // although there are only two top-level rows.
        QVERIFY(model->headerData(2, Qt::Vertical).isValid());
    }

    void columnsFollowTheColumnTable()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        QAbstractItemModelTester tester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int layoutChanges = 0;
        connect(model, &QAbstractItemModel::layoutChanged, this, [&] { ++layoutChanges; });
        model::TableColumnsModel* columns = model->getTableColumnsModel();

        // Hiding one column must cause exactly one layout change. Note moves from column 2 to
        // column 1.
        columns->setChecked({Height.toString()}, false);
        QCOMPARE(layoutChanges, 1);
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->getColumnKey(1), Note);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("     Note"));
        // A column that is shown again goes to the end, so the order is now name, Note, Height.
        columns->showColumn(Height);
        QCOMPARE(model->getPropertyColumnKey(2), Height);
        // The name column is no property column, so it has no property key.
        QVERIFY(!model->getPropertyColumnKey(0).isValid());

        // A domain that leads with two keys: the property columns start behind them.
        const model::PropertyTypeKey code(QStringLiteral("Code"), model::DataTypeString);
        columns->getVisibleModel()->setFixedKeys(
            {code, model::PropertyTypeKey(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString)});
        // The fixed keys are Code and the name, followed by Note and Height, which makes four
        // columns. Note is at 2 again because two fixed columns now stand before it.
        QCOMPARE(model->getFixedColumnCount(), 2);
        QCOMPARE(model->columnCount(), 4);
        QCOMPARE(model->getColumnNames(true).first(), QStringLiteral("     Code"));
        QCOMPARE(model->getPropertyColumnKey(2), Note);
        t.set(t.a, Note, QStringLiteral("third column"));
        QCOMPARE(model->data(t.indexOf(t.a, 2)).toString(), QStringLiteral("third column"));
        // Bold type belongs to the name column and not to column 0. The name has moved to column
        // 1, so the bold font is expected there.
        QVERIFY(model->data(t.indexOf(t.group, 1), Qt::FontRole).value<QFont>().bold());
    }

    void textColours_data()
    {
        // The setup holds words separated by commas, and the test function applies them in its own
        // fixed order. Columns are 0 for the name, 1 for Height and 2 for Note, always on the
        // element a.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("column");
        QTest::addColumn<QColor>("expected");

        QTest::newRow("plain name") << "" << 0 << QColor(0, 0, 0);
        QTest::newRow("hidden name") << "hidden" << 0 << QColor(150, 150, 150);
        QTest::newRow("hidden value") << "hidden,sum" << 1 << QColor(150, 150, 150);
        // Both states are set and the colour of the locked one is expected, so locked takes
        // precedence over wired.
        QTest::newRow("locked") << "locked,wired" << 0 << QColor(150, 0, 250);
        QTest::newRow("wired") << "wired" << 0 << QColor(155, 0, 150);
        QTest::newRow("no value") << "" << 1 << QColor();
        // The same formula gets one colour when its result is shown and grey when its text is
        // shown. The inherited and linked formulas below have colours of their own.
        QTest::newRow("formula evaluated") << "sum,evaluate" << 1 << QColor(100, 150, 50);
        QTest::newRow("formula text") << "sum" << 1 << QColor(150, 150, 150);
        QTest::newRow("inherited formula") << "inheritedSum" << 1 << QColor(240, 160, 160);
        QTest::newRow("linked formula") << "linked,evaluate" << 1 << QColor(50, 100, 150);
        QTest::newRow("inherited text") << "inheritedNote" << 2 << QColor(240, 160, 160);
        QTest::newRow("own colour") << "coloured" << 2 << QColor(10, 20, 30);
    }

    void textColours()
    {
        QFETCH(QString, setup);
        QFETCH(int, column);
        QFETCH(QColor, expected);
        Tree t;
        const QStringList steps = setup.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (steps.contains(QStringLiteral("hidden")))
            t.project.setVisible(t.a, false);
        if (steps.contains(QStringLiteral("locked")))
            t.project.setLocked(t.a, true);
        if (steps.contains(QStringLiteral("wired")))
            t.project.setWired(t.a, true);
        if (steps.contains(QStringLiteral("sum")))
            t.set(t.a, Height, QStringLiteral("=SUM"));
        if (steps.contains(QStringLiteral("linked")))
            t.set(t.a, Height, QStringLiteral("=SUM_LINKED(Area)"));
        // The value goes to the parent group while the colour is read from a, so the cell shows an
        // inherited formula.
        if (steps.contains(QStringLiteral("inheritedSum")))
            t.set(t.group, Height, QStringLiteral("=SUM"));
        if (steps.contains(QStringLiteral("inheritedNote")))
            t.set(t.group, Note, QStringLiteral("from the group"));
        if (steps.contains(QStringLiteral("coloured"))) {
            // The first colour is for the text and the second for the background. Only the first,
            // 10, 20, 30, may appear in the foreground role.
            t.project.getRepository()->setProperty(t.a->getID(),
                typeOf(Note)->createColorProperty(
                    QStringLiteral("red"), QColor(10, 20, 30), QColor(40, 50, 60)));
        }
        t.hierarchy()->setEvaluateFormulas(steps.contains(QStringLiteral("evaluate")), false);

        const QVariant colour = t.hierarchy()->data(t.indexOf(t.a, column), Qt::ForegroundRole);
        QCOMPARE(colorOf(colour), expected);
        // The comparison above would also pass for a variant that contains an invalid colour. This
        // one demands that the role returns no value at all.
        QCOMPARE(colour.isValid(), expected.isValid());
    }

    void backgroundAndFont()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        t.project.setSelected(t.a, true);
        t.project.setSelected(t.slab, true);
        t.project.getRepository()->setProperty(t.b->getID(),
            typeOf(Note)->createColorProperty(
                QStringLiteral("v"), QColor(1, 2, 3), QColor(4, 5, 6)));

        // The row of the second model, in the Height column. Its child slab is selected, but the
        // row itself keeps the background of top-level rows.
        const QModelIndex topLevel = model->index(1, 1);
        QCOMPARE(
            colorOf(model->data(topLevel, Qt::BackgroundRole)), QColor(QStringLiteral("#e5f2cc")));
        QCOMPARE(colorOf(model->data(t.indexOf(t.a, 1), Qt::BackgroundRole)), QColor(255, 255, 0));
        // The background comes from the property, so it fills only the Note cell of b. The two
        // cells before it stay without one.
        QCOMPARE(colorOf(model->data(t.indexOf(t.b, 2), Qt::BackgroundRole)), QColor(4, 5, 6));
        QVERIFY(!model->data(t.indexOf(t.b, 0), Qt::BackgroundRole).isValid());
        QVERIFY(!model->data(t.indexOf(t.b, 1), Qt::BackgroundRole).isValid());

        QVERIFY(model->data(t.indexOf(t.group), Qt::FontRole).value<QFont>().bold());
        QVERIFY(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!model->data(t.indexOf(t.group, 1), Qt::FontRole).isValid());
        QVERIFY(!model->data(t.indexOf(t.a), Qt::FontRole).isValid());
        // An empty container is drawn as an element.
        t.x->moveTo(t.group);
        // x was the only child of inner, so moving it away leaves inner empty and takes away its
        // bold font.
        QVERIFY(!model->data(t.indexOf(t.inner), Qt::FontRole).isValid());

        // There is no size hint until a row height is set. Afterwards the height is the value set,
        // 22, and the width is 100.
        QVERIFY(!model->data(t.indexOf(t.a), Qt::SizeHintRole).isValid());
        model::setItemRowHeight(22);
        QCOMPARE(model->data(t.indexOf(t.a), Qt::SizeHintRole).toSize(), QSize(100, 22));
    }

    void cellValues()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        t.set(t.group, Height, 2.5);
        t.set(t.a, Height, QStringLiteral("=AVG"));
        t.set(t.b, Note, QStringLiteral("own"));
        // x has no Height of its own and shows the 2.5 of group, two levels up, with a decimal
        // comma and four decimals. The edit role gives nothing, because an inherited value is not
        // the element's own.
        QCOMPARE(model->data(t.indexOf(t.x, 1)).toString(), QStringLiteral("2,5000"));
        QVERIFY(!model->data(t.indexOf(t.x, 1), Qt::EditRole).isValid());
        QCOMPARE(model->data(t.indexOf(t.a, 1)).toString(), QStringLiteral("=AVG"));
        // Formulas show their results while evaluation is on.
        t.set(t.inner, Height, QStringLiteral("=SUM"));
        t.set(t.x, Height, 4.0);
        // inner sums its one child x with 4.0, but shows the formula text until evaluation is on.
        // The edit role keeps giving "=SUM" afterwards, so an editor opens with the formula and
        // not with its result.
        QCOMPARE(model->data(t.indexOf(t.inner, 1)).toString(), QStringLiteral("=SUM"));
        model->setEvaluateFormulas(true, false);
        QCOMPARE(model->data(t.indexOf(t.inner, 1)).toString(), QStringLiteral("4,0000"));
        QCOMPARE(
            model->data(t.indexOf(t.inner, 1), Qt::EditRole).toString(), QStringLiteral("=SUM"));
        QCOMPARE(model->data(t.indexOf(t.b, 2), Qt::EditRole).toString(), QStringLiteral("own"));
        QVERIFY(!model->propertyData(t.indexOf(t.b, 2), Qt::ToolTipRole).isValid());
    }

    void modelIcons()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        // A new model counts as modified, so this has to come first to get the icon without
        // "_dirty".
        t.first->getMetaData().clearModified();
        QCOMPARE(model->decorationPath(t.a),
            QStringLiteral(":/items/Resources/items/registry_16x16.png"));
        t.first->getMetaData().addModification();
        QCOMPARE(model->decorationPath(t.a),
            QStringLiteral(":/items/Resources/items/registry_16x16_dirty.png"));
        // Without default access rights the icon changes to its "model_" form. The "_dirty" ending
        // is chosen separately, so the two combine into four icons.
        t.first->setDefaultAccessRights(0);
        QCOMPARE(model->decorationPath(t.a),
            QStringLiteral(":/items/Resources/items/model_registry_16x16_dirty.png"));
        t.first->getMetaData().clearModified();
        QCOMPARE(model->decorationPath(t.a),
            QStringLiteral(":/items/Resources/items/model_registry_16x16.png"));
        // The model still has no access rights at this point, yet the hidden icon is expected:
        // being hidden comes before the rights.
        t.project.setVisible(t.a, false);
        QCOMPARE(model->decorationPath(t.a),
            QStringLiteral(":/items/Resources/items/registry_hidden_16x16.png"));
        // An element that belongs to no model in the project gets an empty path, and no decoration
        // is made from it.
        TestElement stranger(QStringLiteral("stranger"), nullptr);
        QVERIFY(model->decorationPath(&stranger).isEmpty());
        QVERIFY(!model->decorationData(&stranger).isValid());
        QVERIFY(model->data(t.indexOf(t.a), Qt::DecorationRole).isValid());
    }

    void editing()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        QAbstractItemModelTester tester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

        // Three refusals: a role other than the edit role, the name column and an invalid index.
        // None of them may send dataChanged.
        QVERIFY(!model->setData(t.indexOf(t.a, 2), QStringLiteral("shown"), Qt::DisplayRole));
        QVERIFY(!model->setData(t.indexOf(t.a, 0), QStringLiteral("renamed")));
        QVERIFY(!model->setData(QModelIndex(), QStringLiteral("nowhere")));
        QCOMPARE(changed.count(), 0);

        QVERIFY(model->setData(t.indexOf(t.a, 2), QStringLiteral("edited")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), t.indexOf(t.a, 2));
        QCOMPARE(model->data(t.indexOf(t.a, 2), Qt::EditRole).toString(), QStringLiteral("edited"));
        // Reads the value back from the project, which shows that the edit reached the stored
        // properties and not just the view.
        QCOMPARE(t.project.getProperty(t.a, Note.getName(), Note.getDataType(), false, nullptr)
                     ->toString(),
            QStringLiteral("edited"));
    }

    void itemFlags()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        auto* drop = new DropElement(QStringLiteral("drop"), t.group);
        t.first->getRepository()->addObject(drop);
        // The numbers are sums of Qt::ItemFlag values: 1 selectable, 2 editable, 4 drag, 8 drop,
        // 32 enabled. The invalid index takes only drops, 8. A name cell has 1 + 4 + 32 = 37, a
        // property cell adds 2 for 39, and one that takes drops adds 8 more for 47.
        QCOMPARE(int(model->flags(QModelIndex())), 8);
        QCOMPARE(int(model->flags(t.indexOf(t.a, 0))), 37);
        QCOMPARE(int(model->flags(t.indexOf(t.a, 1))), 39);
        QCOMPARE(int(model->flags(t.indexOf(drop, 1))), 47);
        // With access rights 2 the Height cells lose just the editable flag, so 39 becomes 37 and
        // 47 becomes 45. Note keeps 47, because the rights are set for one property key.
        t.project.setAccessRights(Height, 2);
        QCOMPARE(int(model->flags(t.indexOf(t.a, 1))), 37);
        QCOMPARE(int(model->flags(t.indexOf(drop, 1))), 45);
        QCOMPARE(int(model->flags(t.indexOf(drop, 2))), 47);
    }

    void repaintOnStatusChanges()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        QAbstractItemModelTester tester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        t.project.setSelected(t.x, true);
        t.project.forceUpdate();
        // One signal is expected for the update. It runs from the first to the last top-level row
        // over all three columns, although the selected node x lies deeper.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), model->index(0, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), model->index(1, 2));

        TestHierarchy empty(nullptr, &t.project);
        QSignalSpy nothing(&empty, &QAbstractItemModel::dataChanged);
        // Without rows there is no valid range to report, so no signal may be sent.
        empty.sendDataChanged();
        QCOMPARE(nothing.count(), 0);
    }

    void indentAndOutdent()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        QAbstractItemModelTester tester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Taken before any move, so that the end of the test can check whether it still points to
        // b.
        const QPersistentModelIndex b(t.indexOf(t.b));
        t.first->getMetaData().clearModified();

        // The first child and a child after an element stay.
        model->indentItems({t.a, t.b});
        // Indenting moves a node into the sibling before it. a has no such sibling, and the one
        // before b is a, which is no container, so nothing moves and the model stays unmodified.
        QCOMPARE(t.childNames(t.group), QStringList({"a", "b", "inner"}));
        QVERIFY(!t.first->getMetaData().isModified());

        // The sibling before leaf is group, so leaf becomes the last child there. Outdenting takes
        // it back to the place right after group.
        model->indentItems({t.leaf});
        QCOMPARE(t.childNames(t.first->getRootContainer()), QStringList({"group"}));
        QCOMPARE(t.childNames(t.group), QStringList({"a", "b", "inner", "leaf"}));
        model->outdentItems({t.leaf});
        QCOMPARE(t.childNames(t.first->getRootContainer()), QStringList({"group", "leaf"}));
        auto* c = t.first->addElement(QStringLiteral("c"), t.group);
        model->indentItems({c});
        QCOMPARE(t.childNames(t.inner), QStringList({"x", "c"}));
        QVERIFY(t.first->getMetaData().isModified());

        // Outdenting puts siblings after their parent in their order.
        model->outdentItems({c, t.x});
        // The items were passed as c, x but end up as x, c: their order as siblings counts, not
        // the order of the list.
        QCOMPARE(t.childNames(t.group), QStringList({"a", "b", "inner", "x", "c"}));
        QVERIFY(t.inner->childCount() == 0);
        // Never to the top level.
        model->outdentItems({t.group});
        QCOMPARE(t.childNames(t.first->getRootContainer()), QStringList({"group", "leaf"}));

        // Each item is judged by itself. x follows the container inner and goes into it, while b
        // follows the element a and stays.
        model->indentItems({t.x, t.b});
        QCOMPARE(t.childNames(t.group), QStringList({"a", "b", "inner", "c"}));
        QCOMPARE(t.childNames(t.inner), QStringList({"x"}));
        // The view's persistent index followed the node.
        QVERIFY(b.isValid());
        // internalPointer() returns a void pointer, so it has to be cast back to IContainerObject.
        // b is cast to that same base, because the address of a base can differ from that of the
        // element.
        QCOMPARE(static_cast<model::IContainerObject*>(b.internalPointer()),
            static_cast<model::IContainerObject*>(t.b));
        QCOMPARE(QModelIndex(b), t.indexOf(t.b));
    }

    void moveUpAndDown()
    {
        Tree t;
        TestHierarchy* model = t.hierarchy();
        QAbstractItemModelTester tester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QPersistentModelIndex inner(t.indexOf(t.inner));

        // a is already at the top and stays, while inner changes places with b: a, b, inner
        // becomes a, inner, b.
        model->moveItemsUp({t.a, t.inner});
        QCOMPARE(t.childNames(t.group), QStringList({"a", "inner", "b"}));
        QCOMPARE(QModelIndex(inner), t.indexOf(t.inner));
        // inner now stands right behind a, which cannot move. It must not overtake another
        // selected item, so repeating the call changes nothing.
        model->moveItemsUp({t.a, t.inner});
        QCOMPARE(t.childNames(t.group), QStringList({"a", "inner", "b"}));

        model->moveItemsDown({t.b});
        QCOMPARE(t.childNames(t.group), QStringList({"a", "inner", "b"}));
        // Both items pass b and keep their own order. If a were moved first it would only change
        // places with inner.
        model->moveItemsDown({t.a, t.inner});
        QCOMPARE(t.childNames(t.group), QStringList({"b", "a", "inner"}));
        QCOMPARE(inner.row(), 2);

        // Top-level rows reorder the project's models too.
        t.project.getMetaData()->resetModified();
        // A top-level row stands for a model's root container. Moving it must change the project's
        // list of models and the children of its root in the same way, and mark the project as
        // modified.
        model->moveItemsUp({t.second->getRootContainer()});
        QCOMPARE(t.project.getModels(), QList<model::IModel*>({t.second, t.first}));
        QCOMPARE(t.childNames(t.project.root()), QStringList({"second", "first"}));
        QVERIFY(t.project.getMetaData()->isModified());
        model->moveItemsDown({t.second->getRootContainer()});
        QCOMPARE(t.project.getModels(), QList<model::IModel*>({t.first, t.second}));
    }
};

VELMAR_TEST(TestObjectHierarchy)
#include "tst_objecthierarchy.moc"
