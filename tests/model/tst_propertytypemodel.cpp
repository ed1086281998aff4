/*
 * Feeds lists of keys to a property type model through a provider and compares the rows, flags,
 * cell data and signals that come out. A test builds a Fixture, whose constructor connects the
 * provider and announces its keys; later changes go in through setTypes() followed by announce(),
 * or directly through the model's flag methods. Units, display names and domains come from the
 * registered types, so tests that need them register types before building the Fixture. That
 * registry outlives a Fixture, which is why it is reset before each test.
 */
#include <model/propertytypemodel.h>
#include <model/resourceicons.h>
#include <model/tablecolumnsmodel.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/typeprovider.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

using model::PropertyTypeKey;
using model::PropertyTypeModel;

PropertyTypeKey key(const QString& name, int dataType = model::DataTypeDouble)
{
    return PropertyTypeKey(name, dataType);
}

// The model's single-type methods, such as setActive() and isEqualCheck(), take this text form,
// while the bulk ones, such as setActiveKeys() and toggleEqualCheck(), take the keys themselves.
QString text(const QString& name, int dataType = model::DataTypeDouble)
{
    return key(name, dataType).toString();
}

model::PropertyType* registered(
    const QString& name, int dataType = model::DataTypeDouble, const QString& unit = QString())
{
    return model::PropertyType::registerType(
        name, dataType, modelTestSupport::TestDomain, unit, true, QString());
}

QStringList names(const QList<PropertyTypeKey>& keys)
{
    QStringList result;
    for (const PropertyTypeKey& k : keys)
        result.append(k.getName());
    return result;
}

// QIcon has no equality operator, so cache keys are compared: copies of one icon share the key,
// while icons loaded separately from the same path would not.
bool showsIcon(const QVariant& value, const QString& path)
{
    return qvariant_cast<QIcon>(value).cacheKey() == model::resourceIcon(path).cacheKey();
}

// A project whose property type model follows one provider of settable types.
struct Fixture
{
    explicit Fixture(const QList<PropertyTypeKey>& keys)
        : provider(keys)
        , tester(types(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        // The tester is already attached here, so it also watches the first filling of the model
        // that announce() sets off.
        types()->addPropertyProvider(&provider, false);
        provider.announce();
    }

    PropertyTypeModel* types() { return project.getPropertyTypeModel(); }
    model::TableColumnsModel* columns()
    {
        return project.getObjectHierarchy()->getTableColumnsModel();
    }

    // Must stay the first member: the initializer of tester calls types(), which reads project.
    // Destruction runs in reverse, so the tester and the provider go before the model they are
    // attached to.
    modelTestSupport::TestProject project;
    modelTestSupport::TypeProvider provider;
    QAbstractItemModelTester tester;
};

} // namespace

// QtTest finds the private slots through the meta-object, and since the class is defined in a
// .cpp, the generated moc file has to be included at the end.
class TestPropertyTypeModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and before each data row, so a name that one test registers
    // is unregistered again for the next; cells() depends on this for "Loose" and "Stray".
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void flagsSurviveRebuilds()
    {
        // The keys are given out of order on purpose, since the model has to sort them itself.
        Fixture f({key("b"), key("a"), key("c")});
        PropertyTypeModel* types = f.types();
        QCOMPARE(names(types->getKeys()), (QStringList {"a", "b", "c"}));
        QCOMPARE(types->rowCount(), 3);

        types->setActive(text("b"), false);
        types->setEqualCheck(text("c"), true);
        f.provider.setTypes({key("a"), key("c")});
        f.provider.announce();
        QCOMPARE(names(types->getKeys()), (QStringList {"a", "c"}));
        // The flag of "b" is remembered although "b" is no longer listed. The inactive count
        // includes such keys and the active count covers listed rows only, so 1 and 2 do not add
        // up to the two rows.
        QCOMPARE(types->inactiveCount(), 1);
        QCOMPARE(types->activeCount(), 2);

        f.provider.setTypes({key("a"), key("b"), key("c"), key("d")});
        f.provider.announce();
        QVERIFY(!types->isActive(text("b")));
        QVERIFY(types->isEqualCheck(text("c")));
        // A key seen for the first time starts active and without equal check, and a key that was
        // never listed is also reported as active.
        QVERIFY(types->isActive(text("d")));
        QVERIFY(!types->isEqualCheck(text("d")));
        QVERIFY(types->isActive(text("not listed")));
        QCOMPARE(types->getActiveKeyTexts(), (QStringList {text("a"), text("c"), text("d")}));
        QCOMPARE(types->getInactiveKeys(), QSet<PropertyTypeKey> {key("b")});

        // Only the types listed at this moment are switched off, so "e", which arrives afterwards,
        // starts active and is the single active key.
        types->setAllActive(false);
        QCOMPARE(types->activeCount(), 0);
        f.provider.setTypes({key("a"), key("b"), key("c"), key("d"), key("e")});
        f.provider.announce();
        QCOMPARE(types->getActiveKeyTexts(), QStringList {text("e")});
    }

    void aChangeNumberRebuildsOnce()
    {
        Fixture f({key("a")});
        QSignalSpy resets(f.types(), &QAbstractItemModel::modelReset);
        QSignalSpy announced(f.types(), &PropertyTypeModel::availablePropertyTypesChanged);
        f.provider.setTypes({key("a"), key("b")});
        const int number = f.provider.announce();
        // announce() has already delivered this number, so the model drops the repetition. Without
        // that check both spies, which were created after the Fixture's own first rebuild, would
        // count 2.
        f.provider.notifyPropConsumersAvailablePropertiesChanged(number);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(f.types()->rowCount(), 2);
    }

    void nestedUpdatesHideColumnsOnce()
    {
        for (const char* name : {"a", "b", "c"})
            registered(name);
        Fixture f({key("a"), key("b"), key("c")});
        // A second table on the same project shows that hiding reaches more than the hierarchy's
        // own table. It is declared after f, so it is destroyed before the project it refers to.
        model::TableColumnsModel second(&f.project);
        second.rebuildColumns();
        for (model::TableColumnsModel* table : {f.columns(), &second})
            table->setChecked({text("a"), text("b"), text("c")}, true);

        QSignalSpy changed(f.types(), &PropertyTypeModel::setActiveChanged);
        f.types()->beginUpdate();
        f.types()->beginUpdate();
        f.types()->setActive(text("a"), false);
        f.types()->setActive(text("c"), false);
        f.types()->endUpdate();
        // Two begins are open and one end has come, so the changes to "a" and "c" are still held
        // back from listeners and tables. The second end then reports both with one signal.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(second.getCheckedKeys().size(), 3);
        f.types()->endUpdate();
        QCOMPARE(changed.count(), 1);
        for (model::TableColumnsModel* table : {f.columns(), &second}) {
            QCOMPARE(table->getCheckedKeys(), QStringList {text("b")});
            QCOMPARE(table->getVisibleModel()->getVisibleKeyTexts(), QStringList {text("b")});
        }

        // A surplus end is ignored and leaves the bracket working.
        f.types()->endUpdate();
        QCOMPARE(changed.count(), 1);
        f.types()->beginUpdate();
        f.types()->setActive(text("b"), false);
        // Had the surplus end taken the depth from 0 to -1, this begin would only have brought it
        // back to 0 and the change would have been signalled at once.
        QCOMPARE(changed.count(), 1);
        f.types()->endUpdate();
        QCOMPARE(changed.count(), 2);
        QVERIFY(second.getCheckedKeys().isEmpty());
    }

    void equalCheckChanges()
    {
        Fixture f({key("a"), key("b")});
        QSignalSpy changed(f.types(), &PropertyTypeModel::setEqualCheckChanged);
        f.types()->setEqualCheck(text("a"), true);
        // The single-key setter is silent. The three bulk calls below emit one signal each, which
        // gives the final count of 3.
        QCOMPARE(changed.count(), 0);
        // With true, the given keys become the whole marked set: "b" is switched on and "a", which
        // is not in the list, is switched off.
        f.types()->setEqualCheckKeys({key("b")}, true);
        QVERIFY(!f.types()->isEqualCheck(text("a")));
        QVERIFY(f.types()->isEqualCheck(text("b")));
        f.types()->toggleEqualCheck({key("a"), key("b")});
        QVERIFY(f.types()->isEqualCheck(text("a")));
        QVERIFY(!f.types()->isEqualCheck(text("b")));
        f.types()->setEqualCheckKeys({key("a")}, false);
        QVERIFY(!f.types()->isEqualCheck(text("a")));
        QCOMPARE(changed.count(), 3);
        // An equal check that is off shows the empty icon, unlike the active column, which has an
        // unchecked icon for its off state.
        QVERIFY(showsIcon(
            f.types()->index(0, PropertyTypeModel::ColumnEqualCheck).data(Qt::DecorationRole),
            model::icons::empty));
    }

    void cells()
    {
        model::PropertyType* height = registered("Height", model::DataTypeDouble, "m");
        height->setDisplayName("Höhe");
        model::PropertyType::registerType(
            "Odd", model::DataTypeUnknown, 1, QString(), false, "xs:foo");
        Fixture f({key("Height"), key("Odd", model::DataTypeUnknown),
            key("Stray", model::DataTypeUnknown), key("Loose", model::DataTypeInt)});
        PropertyTypeModel* types = f.types();
        types->setActive(text("Loose", model::DataTypeInt), false);
        // Rows by key text: Height, Loose, Odd, Stray.
        auto cell = [types](int row, int column, int role = Qt::DisplayRole) {
            return types->index(row, column).data(role);
        };
        QCOMPARE(cell(0, 0), QVariant(0));
        QCOMPARE(cell(0, PropertyTypeModel::ColumnDisplayName).toString(), QString("Höhe"));
        QCOMPARE(cell(0, PropertyTypeModel::ColumnUnit).toString(), QString("m"));
        QCOMPARE(cell(0, PropertyTypeModel::ColumnInheritable), QVariant(true));
        QCOMPARE(cell(0, PropertyTypeModel::ColumnDomain).toString(), QString("geometry"));
        QCOMPARE(cell(0, PropertyTypeModel::ColumnName, Qt::ToolTipRole).toString(),
            QString("Height / Höhe / xs:double / [m]"));
        QVERIFY(showsIcon(
            cell(0, PropertyTypeModel::ColumnActive, Qt::DecorationRole), model::icons::checked));
        QVERIFY(showsIcon(
            cell(1, PropertyTypeModel::ColumnActive, Qt::DecorationRole), model::icons::unchecked));
        // An unregistered type has no display name to offer, so the cell is an invalid QVariant
        // rather than an empty string, and the tooltip shrinks to the name alone.
        QCOMPARE(cell(1, PropertyTypeModel::ColumnDisplayName), QVariant());
        QCOMPARE(
            cell(1, PropertyTypeModel::ColumnName, Qt::ToolTipRole).toString(), QString("Loose"));
        // An unknown data type is shown as "./." with the type text given at registration in
        // brackets; "Stray" is not registered and gets "-" instead.
        QCOMPARE(cell(2, PropertyTypeModel::ColumnDataType).toString(), QString("./. [xs:foo]"));
        QCOMPARE(cell(3, PropertyTypeModel::ColumnDataType).toString(), QString("./. [-]"));

        // The text joins name, display name, data type and unit without separators, leaving out
        // what is missing. Row 4 is past the last of the four rows and yields an empty string.
        QCOMPARE(types->itemText(0), QString("HeightHöhexs:doublem"));
        QCOMPARE(types->itemText(1), QString("Loosexs:int"));
        QCOMPARE(types->itemText(4), QString());
        QCOMPARE(types->getKeysOfDomain(modelTestSupport::TestDomain).size(), 2);
        // "Odd" is registered with domain 1, a bit that 0x3 contains, yet nothing is found: the
        // domain has to match as a whole, not just share a bit.
        QCOMPARE(types->getKeysOfDomain(0x3).size(), 0);
    }

    void sortPutsActiveTypesFirst_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        // Inactive "b" and "e" stay behind in their former order.
        QTest::newRow("name ascending")
            << int(PropertyTypeModel::ColumnName) << int(Qt::AscendingOrder)
            << QStringList {"C", "a", "d", "b", "e"};
        // Names compare case-sensitively here, with "C" before "a". Descending reverses the active
        // group only; "b" and "e" are not swapped.
        QTest::newRow("name descending")
            << int(PropertyTypeModel::ColumnName) << int(Qt::DescendingOrder)
            << QStringList {"d", "a", "C", "b", "e"};
        QTest::newRow("unit ascending, unregistered last")
            << int(PropertyTypeModel::ColumnUnit) << int(Qt::AscendingOrder)
            << QStringList {"d", "a", "C", "b", "e"};
        // The units "mm" of "a" and "kg" of "d" change places against the ascending case, but "C"
        // has no registered type and stays behind both.
        QTest::newRow("unit descending, unregistered last")
            << int(PropertyTypeModel::ColumnUnit) << int(Qt::DescendingOrder)
            << QStringList {"a", "d", "C", "b", "e"};
        // Sorting by this column does nothing at all, so even the inactive types keep their places
        // among the active ones.
        QTest::newRow("row number does not sort")
            << int(PropertyTypeModel::ColumnRow) << int(Qt::AscendingOrder)
            << QStringList {"C", "a", "b", "d", "e"};
    }

    void sortPutsActiveTypesFirst()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // Only "a" and "d" are registered, which leaves "C" as the active type without a unit for
        // the unit rows.
        registered("a", model::DataTypeDouble, "mm");
        registered("d", model::DataTypeDouble, "kg");
        Fixture f({key("C"), key("a"), key("b"), key("d"), key("e")});
        f.types()->setActiveKeys({key("b"), key("e")}, false);
        f.types()->sort(column, Qt::SortOrder(order));
        QCOMPARE(names(f.types()->getKeys()), expected);
    }
};

VELMAR_TEST(TestPropertyTypeModel)
#include "tst_propertytypemodel.moc"
