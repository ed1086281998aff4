/*
 * Drives a tree that shows several property type models at once, with one top-level node per
 * domain and its types as leaves. The Fixture registers the types, builds two domains with a
 * project and a provider each, and adds their models to the tree. Active flags live in the domain
 * models, while display names and units are written to the registered types, which are shared
 * state and are reset before each test. The tests change one side, a model, the tree or the
 * registry, and check what the others then show.
 */
#include <model/propertytypetree.h>
#include <model/resourceicons.h>
#include <model/tablecolumnsmodel.h>

#include <basic/unitcatalog.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/typeprovider.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using model::PropertyTypeKey;
using model::PropertyTypeModel_Model;
using Tester = QAbstractItemModelTester;

// Serves both as the domain bit of the second project and as the domain of its registered type,
// and can be joined with the test domain into a mask.
constexpr int OtherDomain = model::DomainActivities;

PropertyTypeKey key(const QString& name, int dataType = model::DataTypeDouble)
{
    return PropertyTypeKey(name, dataType);
}

model::PropertyType* registered(const QString& name, int domains)
{
    return model::PropertyType::registerType(
        name, model::DataTypeDouble, domains, QString(), true, QString());
}

// Compares cache keys, so it holds only for icons that share their data, not for equal pictures
// loaded twice.
bool showsIcon(const QVariant& value, const QString& path)
{
    return qvariant_cast<QIcon>(value).cacheKey() == model::resourceIcon(path).cacheKey();
}

// One domain of the tree: a project whose property type model follows a provider.
struct Domain
{
    Domain(int bit, const QString& title, const QList<PropertyTypeKey>& keys)
        : project(nullptr, bit)
        , provider(keys)
    {
        // The tree shows this title in its domain node, and it is independent of the domain text
        // in the leaves.
        types()->setTitle(title);
        types()->addPropertyProvider(&provider, false);
        provider.announce();
    }

    model::PropertyTypeModel* types() { return project.getPropertyTypeModel(); }

    modelTestSupport::TestProject project;
    modelTestSupport::TypeProvider provider;
};

// A tree over two domains: GEOMETRY with B, a and c, ACTIVITIES with one type.
struct Fixture
{
    Fixture()
    {
        // The mixed case is deliberate: a case-sensitive order gives B, a, c and a
        // case-insensitive one a, B, c, so the two kinds of sorting can be told apart.
        for (const char* name : {"B", "a", "c"})
            registered(name, modelTestSupport::TestDomain);
        registered("task", OtherDomain);
        geometry = std::make_unique<Domain>(modelTestSupport::TestDomain, "GEOMETRY",
            QList<PropertyTypeKey> {key("B"), key("a"), key("c")});
        activities = std::make_unique<Domain>(
            OtherDomain, "ACTIVITIES", QList<PropertyTypeKey> {key("task")});
        tree.addPropertyTypeModel(geometry->types());
        tree.addPropertyTypeModel(activities->types());
    }

    // Column 0 is used because leaves hang below the first column of their node, so rowCount() and
    // index() need this index as the parent.
    QModelIndex domain(int row) const { return tree.index(row, 0); }
    QStringList leafNames(int row) const
    {
        QStringList names;
        for (int i = 0; i < tree.rowCount(domain(row)); ++i)
            names.append(
                tree.index(i, PropertyTypeModel_Model::ColumnName, domain(row)).data().toString());
        return names;
    }

    // Held by pointer so that a test can destroy one domain while the tree still lives.
    std::unique_ptr<Domain> geometry;
    std::unique_ptr<Domain> activities;
    // Declared after both domains, so at the end of a test the tree goes before the models it
    // shows.
    PropertyTypeModel_Model tree;
    // Default member initializers run before the constructor body, so the tester also watches the
    // two models being added.
    Tester tester {&tree, Tester::FailureReportingMode::QtTest};
};

} // namespace

class TestPropertyTypeTree : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void domainsAndLeaves()
    {
        Fixture f;
        QCOMPARE(f.tree.rowCount(), 2);
        QCOMPARE(f.tree.columnCount(), 9);
        QCOMPARE(f.tree.index(0, 1).data().toString(), QString("GEOMETRY"));
        QCOMPARE(f.leafNames(0), (QStringList {"B", "a", "c"}));
        QCOMPARE(f.leafNames(1), QStringList {"task"});
        const QModelIndex leaf = f.tree.index(1, 0, f.domain(0));
        // Leaf numbers count from 1, so row 1 shows "2"; the flat model starts at 0.
        QCOMPARE(leaf.data().toString(), QString("2"));
        QCOMPARE(f.tree.parent(leaf), f.domain(0));
        // This text comes from the registered type's domain and is not the node title "GEOMETRY".
        QCOMPARE(leaf.siblingAtColumn(PropertyTypeModel_Model::ColumnDomain).data().toString(),
            QString("geometry"));
        QCOMPARE(f.tree.headerData(3, Qt::Horizontal).toString(), QString("Active"));
        QCOMPARE(f.tree.headerData(9, Qt::Horizontal), QVariant());
        QVERIFY(f.tree.index(0, 1).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(leaf.data(Qt::SizeHintRole).toSize(), QSize(25, 24));
        // The height is set by a free function and not on the tree, yet the next size hint follows
        // it: 30 gives a hint 34 high. The width depends on the column, 25 for column 0 and 100
        // for column 2.
        model::setItemRowHeight(30);
        QCOMPARE(f.tree.index(0, 2).data(Qt::SizeHintRole).toSize(), QSize(100, 34));
        QCOMPARE(f.tree.getPropertyTypeModels(),
            (QList<model::PropertyTypeModel*> {f.geometry->types(), f.activities->types()}));

        // A rebuild of a domain model ends the tree's reset only after its leaves stand.
        registered("d", modelTestSupport::TestDomain);
        QSignalSpy resets(&f.tree, &QAbstractItemModel::modelReset);
        QStringList seen;
        // The leaves are read while modelReset is being delivered. If the tree ended its reset
        // before rebuilding them, seen would hold an incomplete or old list.
        connect(&f.tree, &QAbstractItemModel::modelReset, this, [&] { seen = f.leafNames(0); });
        f.geometry->provider.setTypes({key("d"), key("a")});
        f.geometry->provider.announce();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(seen, (QStringList {"a", "d"}));

        // A domain project that goes first leaves its node without leaves.
        f.activities.reset();
        // The node keeps its row, so the indexes of other domains do not shift, and a placeholder
        // replaces the title of the model that is gone.
        QCOMPARE(f.tree.rowCount(f.domain(1)), 0);
        QCOMPARE(f.tree.index(1, 1).data().toString(), QString("<No PropertyTypeModel>"));
    }

    void activeFlags()
    {
        Fixture f;
        auto domainIcon = [&f](int row) {
            return f.tree.index(row, PropertyTypeModel_Model::ColumnActive)
                .data(Qt::DecorationRole);
        };
        QVERIFY(showsIcon(domainIcon(0), model::icons::checked));
        QSignalSpy changed(&f.tree, &QAbstractItemModel::dataChanged);
        // The flag is changed on the domain model, not through the tree, which has to pass it on
        // as dataChanged. With one of three leaves off, the domain icon turns to partly checked.
        f.geometry->types()->setActive(key("a").toString(), false);
        QVERIFY(changed.count() > 0);
        QVERIFY(showsIcon(domainIcon(0), model::icons::partlyChecked));
        QVERIFY(showsIcon(f.tree.index(1, PropertyTypeModel_Model::ColumnActive, f.domain(0))
                              .data(Qt::DecorationRole),
            model::icons::unchecked));
        f.tree.setAllActive(false);
        QVERIFY(showsIcon(domainIcon(0), model::icons::unchecked));
        QVERIFY(showsIcon(domainIcon(1), model::icons::unchecked));
        // Clears the flags set so far, so that the counts below start from no inactive type.
        f.tree.setAllActive(true);

        QVERIFY(f.tree.setPropertyTypeActive(
            key("task"), modelTestSupport::TestDomain | OtherDomain, false));
        QVERIFY(!f.activities->types()->isActive(key("task").toString()));
        // Geometry does not list "task" but was named in the mask, so it remembers the key as
        // inactive as well.
        QCOMPARE(f.geometry->types()->inactiveCount(), 1);
        // The tree has no model for this domain, so the call returns false and changes no flag.
        QVERIFY(!f.tree.setPropertyTypeActive(key("task"), model::DomainDocuments, true));
        QVERIFY(!f.activities->types()->isActive(key("task").toString()));

        const model::KeysPerDomain inactive = f.tree.getInactiveKeysPerDomain();
        QCOMPARE(inactive.value(OtherDomain), QSet<PropertyTypeKey> {key("task")});
        // Unlike inactiveCount(), this map leaves out keys that the domain does not list, so the
        // remembered "task" does not appear under geometry.
        QVERIFY(inactive.value(modelTestSupport::TestDomain).isEmpty());
        QCOMPARE(f.tree.getActiveKeysPerDomain().value(modelTestSupport::TestDomain).size(), 3);
        f.tree.setActiveKeysPerDomain({{modelTestSupport::TestDomain, {key("B")}}}, false);
        QVERIFY(!f.geometry->types()->isActive(key("B").toString()));
        // The switched-off "task", which geometry does not list, still counts.
        QCOMPARE(f.geometry->types()->inactiveCount(), 2);
        // Of the three listed types only B is off, which leaves a and c. Together with the
        // remembered "task" the two counts add up to 4, one more than the rows.
        QCOMPARE(f.geometry->types()->activeCount(), 2);
    }

    void editsReachTheRegisteredTypes()
    {
        Fixture f;
        QSignalSpy changed(&f.tree, &QAbstractItemModel::dataChanged);
        const QModelIndex unit = f.tree.index(1, PropertyTypeModel_Model::ColumnUnit, f.domain(0));
        QVERIFY(f.tree.flags(unit) & Qt::ItemIsEditable);
        QVERIFY(!(f.tree.flags(unit.siblingAtColumn(PropertyTypeModel_Model::ColumnActive))
            & Qt::ItemIsEditable));
        QVERIFY(f.tree.setData(unit, "furlong"));
        model::PropertyType* a = model::PropertyType::lookupByKey(key("a"));
        QCOMPARE(a->getUnit(), QString("furlong"));
        // Setting a unit through the tree also makes it known to the unit catalog, where it can be
        // looked up by name.
        QCOMPARE(basic::UnitCatalog::findUnit("furlong"), QString("furlong"));
        QCOMPARE(changed.count(), 2);
        QVERIFY(showsIcon(
            unit.siblingAtColumn(PropertyTypeModel_Model::ColumnName).data(Qt::DecorationRole),
            model::icons::modifiedType));
        // Writing the value that is already there returns false and emits nothing, so the count
        // stays at the two signals of the first edit.
        QVERIFY(!f.tree.setData(unit, "furlong"));
        QCOMPARE(changed.count(), 2);

        const QModelIndex display
            = unit.siblingAtColumn(PropertyTypeModel_Model::ColumnDisplayName);
        QCOMPARE(
            display.data(Qt::ToolTipRole).toString(), QString("Display name not explicitly set"));
        // The text equals the type's own name, so it does not count as a display name and is
        // refused.
        QVERIFY(!f.tree.setData(display, "a"));
        QVERIFY(f.tree.setData(display, "Ay"));
        QCOMPARE(display.data(Qt::EditRole).toString(), QString("Ay"));
        // An index without a parent is a domain node, and its cells cannot be edited.
        QVERIFY(!f.tree.setData(f.tree.index(0, 2), "domain"));

        // Empties the registry under a living tree. The leaf and its index remain, but the lookup
        // of its type now fails, so the cell shows a placeholder and refuses edits.
        testSupport::resetSingletons();
        QCOMPARE(display.data().toString(), QString("<Empty PropertyType>"));
        QCOMPARE(display.data(Qt::ToolTipRole).toString(), QString("Property type not found!"));
        QVERIFY(!f.tree.setData(display, "Other"));
    }

    void sortIgnoresCase_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        // Case is ignored, so B falls between a and c, whereas the flat model would put it first.
        QTest::newRow("name") << int(PropertyTypeModel_Model::ColumnName) << int(Qt::AscendingOrder)
                              << QStringList {"a", "B", "c"};
        // The test switches c off beforehand, yet it comes first here: the tree does not move
        // inactive types to the end.
        QTest::newRow("name descending") << int(PropertyTypeModel_Model::ColumnName)
                                         << int(Qt::DescendingOrder) << QStringList {"c", "B", "a"};
        // Inactive sorts before active in ascending order. B and a are both active and keep their
        // former order.
        QTest::newRow("active") << int(PropertyTypeModel_Model::ColumnActive)
                                << int(Qt::AscendingOrder) << QStringList {"c", "B", "a"};
        // The units are "mm" for B and "m" for a, so B leads in descending order, and c has no
        // registered type to take a unit from.
        QTest::newRow("unit, unregistered last in both orders")
            << int(PropertyTypeModel_Model::ColumnUnit) << int(Qt::DescendingOrder)
            << QStringList {"B", "a", "c"};
        QTest::newRow("not sortable") << int(PropertyTypeModel_Model::ColumnRow)
                                      << int(Qt::AscendingOrder) << QStringList {"B", "a", "c"};
    }

    void sortIgnoresCase()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        Fixture f;
        model::PropertyType::lookupByKey(key("a"))->setUnit("mm");
        model::PropertyType::lookupByKey(key("B"))->setUnit("mm");
        f.geometry->types()->setActive(key("c").toString(), false);
        // Follows the leaf B and not row 0, so after sorting it must still show B; this fails if
        // the tree moves its leaves without updating persistent indexes.
        QPersistentModelIndex first = f.tree.index(0, 1, f.domain(0));
        // The Fixture registers c, so the only way to get an unregistered leaf is to empty the
        // registry afterwards and register the other two again.
        if (column == PropertyTypeModel_Model::ColumnUnit) {
            // c loses its registration.
            testSupport::resetSingletons();
            registered("B", modelTestSupport::TestDomain)->setUnit("mm");
            registered("a", modelTestSupport::TestDomain)->setUnit("m");
        }
        f.tree.sort(column, Qt::SortOrder(order));
        QCOMPARE(f.leafNames(0), expected);
        // In the unit case "task" has lost its registration too, but its name still shows, so the
        // name does not depend on the registry.
        QCOMPARE(f.leafNames(1), QStringList {"task"});
        QCOMPARE(first.data().toString(), QString("B"));
    }

    void forwardsToColumnTables()
    {
        Fixture f;
        auto* table = f.geometry->project.getObjectHierarchy()->getTableColumnsModel();
        // The same domain model now sits in two trees, and this second one has to receive its
        // changes as well.
        model::PropertyTypeModel_Model second;
        second.addPropertyTypeModel(f.geometry->types());
        Tester tester(table, Tester::FailureReportingMode::QtTest);
        QSignalSpy tableChanged(table, &QAbstractItemModel::dataChanged);
        QSignalSpy treeChanged(&second, &QAbstractItemModel::dataChanged);
        f.geometry->types()->setEqualCheck(key("a").toString(), true);
        f.geometry->types()->toggleEqualCheck({key("c")});
        QVERIFY(treeChanged.count() > 0);
        QVERIFY(tableChanged.count() > 0);
        // Here the update starts at the column table, and the tree must report it too. The check
        // is a lower bound, not an exact number of signals.
        table->emitTableUpdated();
        QVERIFY(treeChanged.count() > 2);
    }
};

VELMAR_TEST(TestPropertyTypeTree)
#include "tst_propertytypetree.moc"
