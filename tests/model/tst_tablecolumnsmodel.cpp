#include <model/bookmarkfiles.h>
#include <model/resourceicons.h>
#include <model/tablecolumnsmodel.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/typeprovider.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

namespace {

using model::PropertyTypeKey;
using model::TableColumnsModel;
using model::TableColumnsVisibleModel;
using Tester = QAbstractItemModelTester;

PropertyTypeKey key(const QString& name, int dataType = model::DataTypeDouble)
{
    return PropertyTypeKey(name, dataType);
}

QString text(const QString& name, int dataType = model::DataTypeDouble)
{
    return key(name, dataType).toString();
}

QStringList texts(const QStringList& names)
{
    QStringList result;
    for (const QString& name : names)
        result.append(text(name));
    return result;
}

model::PropertyType* registered(const QString& name, const QString& unit = QString())
{
    return model::PropertyType::registerType(
        name, model::DataTypeDouble, modelTestSupport::TestDomain, unit, true, QString());
}

bool showsIcon(const QVariant& value, const QString& path)
{
    return qvariant_cast<QIcon>(value).cacheKey() == model::resourceIcon(path).cacheKey();
}

// The column table of a test project whose types a, b, c and d are registered and listed;
// both the table and its visible columns run under the model tester.
struct Fixture
{
    explicit Fixture(const QStringList& names = {"a", "b", "c", "d"})
    {
        QList<PropertyTypeKey> keys;
        for (const QString& name : names) {
            registered(name);
            keys.append(key(name));
        }
        provider.setTypes(keys);
        types()->addPropertyProvider(&provider, false);
        provider.announce();
        tableTester = std::make_unique<Tester>(table(), Tester::FailureReportingMode::QtTest);
        visibleTester = std::make_unique<Tester>(visible(), Tester::FailureReportingMode::QtTest);
    }

    model::PropertyTypeModel* types() { return project.getPropertyTypeModel(); }
    TableColumnsModel* table() { return project.getObjectHierarchy()->getTableColumnsModel(); }
    TableColumnsVisibleModel* visible() { return table()->getVisibleModel(); }
    QStringList shown() { return visible()->getVisibleKeyTexts(); }
    QModelIndex row(const QString& name) const
    {
        auto* columns = project.getObjectHierarchy()->getTableColumnsModel();
        const int position = columns->getKeys().indexOf(key(name));
        return columns->index(position, 0);
    }

    modelTestSupport::TestProject project;
    modelTestSupport::TypeProvider provider;
    std::unique_ptr<Tester> tableTester;
    std::unique_ptr<Tester> visibleTester;
};

} // namespace

class TestTableColumnsModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void rebuildKeepsVisibleColumnsInOrder()
    {
        Fixture f;
        QSignalSpy updated(f.table(), &TableColumnsModel::tableUpdated);
        f.table()->setChecked(texts({"c", "a"}), true);
        QCOMPARE(f.shown(), texts({"c", "a"}));
        // Row order, not view order.
        QCOMPARE(f.table()->getCheckedKeys(), texts({"a", "c"}));
        QVERIFY(updated.count() > 0);

        registered("e");
        f.provider.setTypes({key("b"), key("c"), key("d"), key("e")});
        f.provider.announce();
        QCOMPARE(f.shown(), texts({"c"}));
        QCOMPARE(f.table()->rowCount(), 4);

        f.table()->setVisibleKeys(texts({"e", "b"}), true, true);
        f.types()->setActive(text("c"), false);
        f.provider.setTypes({key("b"), key("c"), key("e")});
        f.provider.announce();
        QCOMPARE(f.shown(), texts({"e", "b"}));
    }

    void inactiveTypesStayHidden()
    {
        Fixture f;
        f.table()->setChecked(texts({"a", "b"}), true);
        f.types()->setActive(text("b"), false);
        f.types()->setActive(text("c"), false);
        QCOMPARE(f.shown(), texts({"a"}));
        QCOMPARE(f.row("b").siblingAtColumn(1).data(Qt::BackgroundRole).value<QColor>(),
            QColor(200, 200, 200));
        QCOMPARE(f.row("b").data(Qt::ForegroundRole).value<QColor>(), QColor(230, 230, 230));
        QCOMPARE(f.row("a").data(Qt::BackgroundRole), QVariant());
        QVERIFY(showsIcon(
            f.row("b").siblingAtColumn(TableColumnsModel::ColumnActive).data(Qt::DecorationRole),
            model::icons::unchecked));

        f.table()->showColumn(key("b"));
        f.table()->showRows({f.row("c")});
        f.table()->checkAll();
        QCOMPARE(f.shown(), texts({"a", "d"}));
        QVERIFY(showsIcon(f.row("d").data(Qt::DecorationRole), model::icons::checked));

        f.types()->setActive(text("b"), true);
        f.table()->showColumn(key("b"));
        f.types()->setActive(text("b"), false);
        f.types()->beginUpdate();
        f.types()->setActive(text("d"), false);
        // Inside the bracket the column of d still shows: the toggle hides it, but cannot
        // show the inactive c.
        f.table()->toggleVisibilityRows({f.row("c"), f.row("d")});
        f.types()->endUpdate();
        QCOMPARE(f.shown(), texts({"a"}));
    }

    void bookmarks()
    {
        Fixture f;
        model::TableBookmarkModel* bookmarks = f.table()->getBookmarkModel();
        Tester tester(bookmarks, Tester::FailureReportingMode::QtTest);
        f.table()->setChecked(texts({"d", "b"}), true);
        QVERIFY(!bookmarks->createBookmark(QString(), 1));
        model::TableColumnsBookmark* first = bookmarks->createBookmark("View", 1);
        QVERIFY(first);
        QVERIFY(!bookmarks->createBookmark("View", 2));
        QCOMPARE(bookmarks->rowCount(), 1);
        QCOMPARE(first->getColumns(), texts({"d", "b"}));
        QCOMPARE(bookmarks->index(0, 0).data(Qt::ToolTipRole).toString(), QString("d\nb"));
        QVERIFY(showsIcon(bookmarks->index(0, 0).data(Qt::DecorationRole), model::icons::user));

        f.table()->uncheckAll();
        f.table()->setChecked(texts({"a"}), true);
        QSignalSpy updated(bookmarks, &model::TableBookmarkModel::bookmarkUpdated);
        QVERIFY(bookmarks->updateBookmark("View", 0));
        QCOMPARE(first->getType(), 1);
        QCOMPARE(updated.count(), 1);
        QVERIFY(!bookmarks->updateBookmark("Other", 2));

        bookmarks->addBookmarkFromKeys(
            "View", 2, {text("c"), text("missing"), text("b"), text("a")});
        QCOMPARE(bookmarks->bookmarkNames(), (QStringList {"View", "View~(2)"}));
        auto* third = new model::TableColumnsBookmark("id", "View", 7);
        bookmarks->addBookmark(third);
        QCOMPARE(third->getName(), QString("View~(3)"));
        QCOMPARE(bookmarks->index(2, 0).data(Qt::DecorationRole), QVariant());

        f.types()->setActive(text("b"), false);
        QSignalSpy visibility(f.visible(), &TableColumnsVisibleModel::visibilityChanged);
        QSignalSpy activated(bookmarks, &model::TableBookmarkModel::bookmarkActivated);
        QVERIFY(bookmarks->activateBookmark("View~(2)"));
        QCOMPARE(f.shown(), texts({"c", "a"}));
        QCOMPARE(visibility.count(), 1);
        QCOMPARE(activated.count(), 1);
        QVERIFY(!bookmarks->activateBookmark("none"));

        QVERIFY(bookmarks->removeBookmark("View"));
        QVERIFY(!bookmarks->removeBookmark("View"));
        QCOMPARE(bookmarks->bookmarkNames(), (QStringList {"View~(2)", "View~(3)"}));
        f.table()->clear(true);
        QCOMPARE(bookmarks->rowCount(), 0);
        QCOMPARE(f.table()->rowCount(), 0);
        QVERIFY(f.shown().isEmpty());
    }

    void bookmarkListsOfTheModel()
    {
        Fixture f;
        model::TableBookmarkModel* bookmarks = f.table()->getBookmarkModel();
        bookmarks->addBookmarkFromKeys("Kept", 1, {text("a")});

        // A list cut inside a bookmark gives the bookmarks whole before it, here none.
        QString malformed = "<cBookmarkList><cBookmark name='New'><col v='b_xs:double'/>";
        QXmlStreamReader broken(malformed);
        QCOMPARE(model::readBookmarks(*bookmarks, broken, false, QString()), -2);
        QCOMPARE(bookmarks->bookmarkNames(), QStringList {"Kept"});

        QXmlStreamReader reader(QString("<cBookmarkList><cBookmark name='Kept'>"
                                        "<col v='b_xs:double'/></cBookmark></cBookmarkList>"));
        QCOMPARE(model::readBookmarks(*bookmarks, reader, false, QString()), 1);
        QCOMPARE(bookmarks->bookmarkNames(), (QStringList {"Kept", "Kept~(2)"}));
        QCOMPARE(bookmarks->bookmarkAt(1)->getColumns(), texts({"b"}));
        QCOMPARE(bookmarks->bookmarkAt(1)->getType(), 2);

        testSupport::TempFolder folder;
        int status = 0;
        model::exportBookmarksFile(*bookmarks, folder.filePath("user.xml"), status, 1);
        QCOMPARE(status, 1);
        model::importBookmarks(*bookmarks, folder.filePath("user.xml"), status);
        QCOMPARE(status, 1);
        QCOMPARE(bookmarks->bookmarkNames(), (QStringList {"Kept", "Kept~(2)", "Kept~(3)"}));
        QCOMPARE(bookmarks->bookmarkAt(2)->getColumns(), texts({"a"}));

        const QString cut = folder.writeFile("cut.xml", "<bookmarks><cBookmarkList><cBookmark");
        model::importBookmarks(*bookmarks, cut, status);
        QCOMPARE(status, -2);
        model::importBookmarks(*bookmarks, folder.filePath("none.xml"), status);
        QCOMPARE(status, -1);
        QCOMPARE(bookmarks->rowCount(), 3);
    }

    void visibleColumnsElement_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("key texts and older texts")
            << "<visibleColumns><col v='c##xs:double'/><col v='a_xs:double'/><col v='Floor'/>"
               "</visibleColumns>"
            << 1 << texts({"c", "a"});
        QTest::newRow("empty element hides all") << "<visibleColumns/>" << 1 << QStringList();
        QTest::newRow("malformed changes nothing")
            << "<visibleColumns><col v='c##xs:double'/>" << -2 << texts({"b"});
    }

    void visibleColumnsElement()
    {
        QFETCH(QString, xml);
        QFETCH(int, result);
        QFETCH(QStringList, shown);
        Fixture f;
        f.table()->setChecked(texts({"b"}), true);
        QXmlStreamReader reader(xml);
        reader.readNextStartElement();
        QCOMPARE(model::readVisibleColumns(*f.table(), reader, "visibleColumns"), result);
        QCOMPARE(f.shown(), shown);

        QString written;
        QXmlStreamWriter writer(&written);
        model::writeVisibleColumns(*f.visible(), writer);
        QXmlStreamReader back(written);
        back.readNextStartElement();
        f.table()->setChecked(texts({"d"}), true);
        QCOMPARE(model::readVisibleColumns(*f.table(), back, "visibleColumns"), 1);
        QCOMPARE(f.shown(), shown);
    }

    void cells()
    {
        Fixture f({"a", "b"});
        registered("b", "mm")->setDisplayName("Bee");
        const model::PropertyTypeKey loose("loose", model::DataTypeInt);
        f.provider.setTypes({key("a"), key("b"), loose});
        f.provider.announce();
        // The table offers registered types only; an entry that loses its registration stays.
        QCOMPARE(f.table()->rowCount(), 2);
        f.types()->setEqualCheck(text("b"), true);
        QCOMPARE(f.table()->itemText(1), QString("b xs:double mm Bee="));
        QCOMPARE(f.table()->itemText(0), QString("a xs:double  a"));
        QCOMPARE(f.table()->itemText(2), QString());
        QCOMPARE(f.table()->getItem(f.row("b").row())->getKey(), key("b"));
        QVERIFY(!f.table()->getItem(2));
        QVERIFY(!f.table()->getItem(-1));
        QCOMPARE(f.row("b").siblingAtColumn(2).data(Qt::EditRole).toString(), QString("Bee"));
        QCOMPARE(f.row("a").siblingAtColumn(2).data(Qt::EditRole), QVariant());
        QCOMPARE(f.row("a").siblingAtColumn(2).data(Qt::ToolTipRole).toString(),
            QString("not explicitly set"));
        QVERIFY(showsIcon(f.row("b")
                              .siblingAtColumn(TableColumnsModel::ColumnEqualCheck)
                              .data(Qt::DecorationRole),
            model::icons::equal));
        QVERIFY(f.table()->flags(f.row("a").siblingAtColumn(2)) & Qt::ItemIsEditable);
        QVERIFY(!(f.table()->flags(f.row("a").siblingAtColumn(1)) & Qt::ItemIsEditable));

        QSignalSpy updated(f.table(), &TableColumnsModel::tableUpdated);
        QSignalSpy changed(f.table(), &QAbstractItemModel::dataChanged);
        const QModelIndex name = f.row("a").siblingAtColumn(2);
        QVERIFY(f.table()->setData(name, "a"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(f.table()->setData(name, "Ay"));
        QCOMPARE(model::PropertyType::lookupByKey(key("a"))->getDisplayName(), QString("Ay"));
        QVERIFY(model::PropertyType::lookupByKey(key("a"))->isModified());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(updated.count(), 1);
        QVERIFY(!f.table()->setData(name, "Ay", Qt::DisplayRole));

        testSupport::resetSingletons();
        QCOMPARE(name.data().toString(), QString("<Empty PropertyType>"));
        QVERIFY(showsIcon(
            name.siblingAtColumn(TableColumnsModel::ColumnInheritable).data(Qt::DecorationRole),
            model::icons::forbidden));
        QVERIFY(!f.table()->setData(name, "Other"));
    }

    void sortPutsActiveTypesFirst()
    {
        Fixture f({"d", "B", "c", "a"});
        f.table()->setChecked(texts({"c", "a"}), true);
        f.types()->setActive(text("B"), false);
        QPersistentModelIndex c = f.row("c");
        f.table()->sort(TableColumnsModel::ColumnName, Qt::DescendingOrder);
        QCOMPARE(f.table()->getKeys(),
            (QList<PropertyTypeKey> {key("d"), key("c"), key("a"), key("B")}));
        QCOMPARE(c.row(), 1);
        f.table()->sort(TableColumnsModel::ColumnVisible, Qt::AscendingOrder);
        QCOMPARE(f.table()->getKeys(),
            (QList<PropertyTypeKey> {key("c"), key("a"), key("d"), key("B")}));
        QCOMPARE(f.shown(), texts({"c", "a"}));
    }

    void visibleColumns()
    {
        Fixture f;
        model::PropertyType* b = model::PropertyType::lookupByKey(key("b"));
        b->setDisplayName("Bee");
        b->setUnit("m");
        TableColumnsVisibleModel* visible = f.visible();
        const PropertyTypeKey nameKey("_OBJECT_NAME_", model::DataTypeString);
        visible->setFixedKeys({nameKey});
        f.table()->setChecked(texts({"b", "a"}), true);
        QCOMPARE(visible->getColumnKey(0), nameKey);
        QCOMPARE(visible->getColumnKey(2), key("a"));
        QCOMPARE(visible->getColumnKey(3), PropertyTypeKey());
        QCOMPARE(visible->getColumnKey(3).getDataType(), int(model::DataTypeUndefined));
        QCOMPARE(visible->indexOfKeyText(text("a"), true), 2);
        QCOMPARE(visible->indexOfKeyText(text("a"), false), 1);
        QCOMPARE(visible->indexOfKeyText(nameKey.toString(), false), -1);
        QCOMPARE(visible->getColumnNames(true),
            (QStringList {"     _OBJECT_NAME_", "     Bee [m]", "     a"}));
        QCOMPARE(visible->getColumnNames(false),
            (QStringList {"     _OBJECT_NAME_", "     b", "     a"}));
        QCOMPARE(visible->index(0, 1).data().toString(), QString("xs:double"));

        QSignalSpy visibility(visible, &TableColumnsVisibleModel::visibilityChanged);
        visible->endUpdate();
        QCOMPARE(visibility.count(), 0);

        // b a c d
        f.table()->setChecked(texts({"c", "d"}), true);
        QSignalSpy order(visible, &TableColumnsVisibleModel::orderChanged);
        visible->moveRowsUp({visible->index(0, 0), visible->index(1, 0)});
        QCOMPARE(f.shown(), texts({"b", "a", "c", "d"}));
        visible->moveRowsUp({visible->index(1, 0), visible->index(2, 0), visible->index(3, 1)});
        QCOMPARE(f.shown(), texts({"a", "c", "b", "d"}));
        visible->moveRowsDown({visible->index(3, 0)});
        QCOMPARE(f.shown(), texts({"a", "c", "b", "d"}));
        visible->moveRowsDown({visible->index(2, 0), visible->index(3, 0)});
        QCOMPARE(f.shown(), texts({"a", "c", "b", "d"}));
        visible->moveRowsDown({visible->index(0, 0)});
        QCOMPARE(f.shown(), texts({"c", "a", "b", "d"}));
        QCOMPARE(order.count(), 5);

        visible->sort(0, Qt::DescendingOrder);
        QCOMPARE(f.shown(), texts({"d", "c", "b", "a"}));
        QCOMPARE(order.count(), 6);

        visibility.clear();
        visible->hideRows({visible->index(0, 0), visible->index(0, 0), visible->index(2, 1)});
        QCOMPARE(f.shown(), texts({"c", "b", "a"}));
        QCOMPARE(f.table()->getCheckedKeys(), texts({"a", "b", "c"}));
        QCOMPARE(visibility.count(), 1);
    }

    void unknownDatatypeInVisibleColumns()
    {
        model::PropertyType::registerType(
            "Odd", model::DataTypeUnknown, modelTestSupport::TestDomain, QString(), true, "xs:foo");
        Fixture f({"a"});
        f.provider.setTypes({key("a"), key("Odd", model::DataTypeUnknown)});
        f.provider.announce();
        f.table()->checkAll();
        // "Odd##datatype_unknown" is the first key text.
        QCOMPARE(f.visible()->index(0, 1).data().toString(), QString("./. [xs:foo]"));
        testSupport::resetSingletons();
        QCOMPARE(f.visible()->index(0, 1).data().toString(), QString("datatype_unknown"));
    }
};

VELMAR_TEST(TestTableColumnsModel)
#include "tst_tablecolumnsmodel.moc"
