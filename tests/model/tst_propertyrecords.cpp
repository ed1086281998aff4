#include <model/property.h>
#include <model/propertymodel.h>

#include <basic/platform.h>
#include <basic/unitcatalog.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using model::PropertyModel;
using model::PropertyRecord;
using Tester = QAbstractItemModelTester;

constexpr int Text = model::DataTypeString;
constexpr int Number = model::DataTypeDouble;

QStringList rowTexts(const PropertyModel& table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells.append(table.index(row, column).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

class TestPropertyRecords : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void newRowsGetUniqueNamesAndTheUser()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        Tester tester(table, Tester::FailureReportingMode::QtTest);

        QCOMPARE(table->addDefaultProperty(), 0);
        QCOMPARE(table->addDefaultProperty(), 1);
        QCOMPARE(table->addNewProperty(QStringLiteral("newProperty"), Number), 2);
        QCOMPARE(rowTexts(*table),
            QStringList({QStringLiteral("newProperty|xs:string|||"),
                QStringLiteral("newProperty~(2)|xs:string|||"),
                QStringLiteral("newProperty~(3)|xs:double|0||")}));
        QCOMPARE(table->recordAt(1)->getCreatedBy(), basic::currentUserName());
        QVERIFY(table->recordAt(1)->getCreated().isValid());
        QVERIFY(table->recordAt(1)->getUpdatedBy().isEmpty());
        QVERIFY(table->flags(table->index(0, 4)) & Qt::ItemIsEditable);

        // A datatype without values makes no record.
        QCOMPARE(table->addNewProperty(QStringLiteral("Nothing"), model::DataTypeVoid), -1);
        QCOMPARE(table->rowCount(), 3);
        QVERIFY(!table->indexOfRow(3, 0).isValid());
    }

    // A value in a unit of its own takes a new unit itself: the type and its other values keep
    // theirs.
    void unitEditOfAValueInItsOwnUnit()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        const std::unique_ptr<model::IProperty> other(model::PropertyType::createTypedProperty(
            QStringLiteral("Work"), Number, 1, QStringLiteral("days"), true, 12.0));
        auto* record = new PropertyRecord(QStringLiteral("Work"), Number, 1, 40.0, QString());
        record->getValue()->setUnit(QStringLiteral("m3"));
        table->addRecord(record);
        QVERIFY(table->setData(table->index(0, PropertyModel::ColumnUnit), QStringLiteral("l")));
        QCOMPARE(record->getValue()->getUnit(), QStringLiteral("l"));
        QCOMPARE(other->getUnit(), QStringLiteral("days"));
        QCOMPARE(other->getPropertyType()->getUnit(), QStringLiteral("days"));
    }

    void renamesAndDatatypeChangesKeepKeysUnique()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        Tester tester(table, Tester::FailureReportingMode::QtTest);
        QVERIFY(table->setPropertyValue(QStringLiteral("Phase"), Text, QStringLiteral("2.5")));
        QVERIFY(table->setPropertyValue(QStringLiteral("Contract"), Text, QStringLiteral("K-7")));
        QSignalSpy errors(table, &PropertyModel::dataError);
        QSignalSpy changes(table, &QAbstractItemModel::dataChanged);

        const QModelIndex name = table->indexOfRow(1, PropertyModel::ColumnName);
        QVERIFY(!table->setData(name, QStringLiteral("Phase")));
        QVERIFY(!table->setData(name, QStringLiteral("ProjectName")));
        QVERIFY(!table->setData(name, QString()));
        QVERIFY(!table->setData(name, QStringLiteral("Other"), Qt::DisplayRole));
        QCOMPARE(errors.count(), 2);
        QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("Phase##xs:string"));
        QCOMPARE(errors.at(1).at(1).toString(), QStringLiteral("ProjectName##xs:string"));
        QCOMPARE(errors.at(0).at(0).toModelIndex(), name);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(
            table->findValue(QStringLiteral("Contract"), Text)->toString(), QStringLiteral("K-7"));

        // The first record changes its datatype; then the name Phase is free for another
        // datatype only.
        const QModelIndex type = table->indexOfRow(0, PropertyModel::ColumnDataType);
        QVERIFY(!table->setData(type, QStringLiteral("xs:string")));
        QVERIFY(table->setData(type, QStringLiteral("xs:double")));
        QCOMPARE(table->findValue(QStringLiteral("Phase"), Number)->getValue(), QVariant(2.5));
        QVERIFY(!table->findRecord(QStringLiteral("Phase"), Text));
        QCOMPARE(table->recordAt(0)->getUpdatedBy(), basic::currentUserName());
        QVERIFY(table->setData(name, QStringLiteral("Phase")));
        QCOMPARE(table->findRecord(QStringLiteral("Phase"), Text), table->recordAt(1));
        QCOMPARE(
            table->findValue(QStringLiteral("Phase"), Text)->toString(), QStringLiteral("K-7"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(table->getPropertyKeys().size(), 2);
        QCOMPARE(
            project.getProjectProperty(QStringLiteral("Phase"), Number)->getValue(), QVariant(2.5));
    }

    void hiddenRecordsAnnounceNoCell()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        Tester tester(table, Tester::FailureReportingMode::QtTest);
        table->setPropertyValue(QStringLiteral("Shown"), Text, QStringLiteral("a"));
        table->setPropertyValue(QStringLiteral("Hidden"), Text, QStringLiteral("b"));
        table->reorder({0});
        QCOMPARE(table->rowCount(), 1);
        QSignalSpy changes(table, &QAbstractItemModel::dataChanged);

        QVERIFY(table->setPropertyValue(QStringLiteral("Hidden"), Text, QStringLiteral("c")));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(table->findValue(QStringLiteral("Hidden"), Text)->toString(), QStringLiteral("c"));
        QVERIFY(table->setPropertyValue(QStringLiteral("Shown"), Text, QStringLiteral("d")));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex(), table->index(0, PropertyModel::ColumnValue));
    }

    // Callers may add records of one key; each stays findable while another of its key goes.
    void recordsOfOneKeyStayFindable()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        Tester tester(table, Tester::FailureReportingMode::QtTest);
        auto* first = new PropertyRecord(QStringLiteral("Phase"), Text, 1, QStringLiteral("1"), {});
        auto* second
            = new PropertyRecord(QStringLiteral("Phase"), Text, 1, QStringLiteral("2"), {});
        auto* third = new PropertyRecord(QStringLiteral("Phase"), Text, 1, QStringLiteral("3"), {});
        table->addRecord(first);
        table->addRecord(second);
        table->addRecord(third);

        QVERIFY(table->setData(table->index(2, PropertyModel::ColumnName), QStringLiteral("Lot")));
        QCOMPARE(table->findRecord(QStringLiteral("Lot"), Text), third);
        QVERIFY(table->findRecord(QStringLiteral("Phase"), Text));
        table->removeRecord(table->findRecord(QStringLiteral("Phase"), Text));
        PropertyRecord* left = table->findRecord(QStringLiteral("Phase"), Text);
        QVERIFY(left == first || left == second);
        table->removeRecord(left);
        QVERIFY(!table->findRecord(QStringLiteral("Phase"), Text));
        QCOMPARE(table->rowCount(), 1);
        // The names left free are given again.
        QCOMPARE(table->makeUniquePropertyName(QStringLiteral("Phase")), QStringLiteral("Phase"));
        QCOMPARE(table->makeUniquePropertyName(QStringLiteral("Lot")), QStringLiteral("Lot~(2)"));
    }

    void manyRecordsOfOneName()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        const QString name = QStringLiteral("Lot %1 %2");
        QStringList expected {name};
        for (int i = 2; i <= 3000; ++i)
            expected.append(QStringLiteral("Lot %1 %2~(") + QString::number(i) + QLatin1Char(')'));
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(table->addNewProperty(name, Text), i);
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row)
            names.append(table->recordAt(row)->getName());
        QCOMPARE(names, expected);

        // A freed name below the others is the first free one again.
        table->removeRecord(table->findRecord(expected.at(5), Text));
        QCOMPARE(table->makeUniquePropertyName(name), expected.at(5));
        table->addNewProperty(name, Text);
        QCOMPARE(table->makeUniquePropertyName(name), QStringLiteral("Lot %1 %2~(3001)"));
    }

    void aTextThatIsNoNumberKeepsItsDatatype()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        table->setPropertyValue(QStringLiteral("Phase"), Text, QStringLiteral("early"));
        table->setPropertyValue(QStringLiteral("Start"), Text, QStringLiteral("2024-03-01"));
        QSignalSpy errors(table, &PropertyModel::dataError);

        QVERIFY(!table->setData(table->index(0, 1), QStringLiteral("xs:double")));
        QVERIFY(!table->setData(table->index(0, 1), QStringLiteral("xs:date")));
        QCOMPARE(
            table->findValue(QStringLiteral("Phase"), Text)->toString(), QStringLiteral("early"));
        QVERIFY(table->setData(table->index(1, 1), QStringLiteral("xs:date")));
        QCOMPARE(table->findValue(QStringLiteral("Start"), model::DataTypeDate)->getValue(),
            QVariant(QDate(2024, 3, 1)));
        QCOMPARE(errors.count(), 0);
    }

    void valuesUnitsAndDescriptions()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        Tester tester(table, Tester::FailureReportingMode::QtTest);
        table->setPropertyValue(QStringLiteral("Budget"), Number, 100.0);
        PropertyRecord* record = table->recordAt(0);
        QSignalSpy changes(table, &QAbstractItemModel::dataChanged);

        // A script writing the current value changes no stamp.
        QVERIFY(table->setPropertyValue(QStringLiteral("Budget"), Number, 100.0));
        QVERIFY(record->getUpdatedBy().isEmpty());
        QCOMPARE(changes.count(), 0);
        QVERIFY(table->setPropertyValue(QStringLiteral("Budget"), Number, 250.0));
        QCOMPARE(record->getUpdatedBy(), basic::currentUserName());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex(), table->index(0, PropertyModel::ColumnValue));

        QVERIFY(!table->setData(table->index(0, 2), 250.0));
        QVERIFY(table->setData(table->index(0, 2), QStringLiteral("12.5")));
        QCOMPARE(record->getValue()->getValue(), QVariant(12.5));

        const QDateTime updated = record->getUpdated();
        record->setUpdated(QDateTime());
        QVERIFY(table->setData(table->index(0, 3), QStringLiteral("kEUR")));
        QVERIFY(!table->setData(table->index(0, 3), QStringLiteral("kEUR")));
        QVERIFY(!record->getUpdated().isValid());
        QCOMPARE(model::PropertyType::lookupByName(QStringLiteral("Budget"), Number)->getUnit(),
            QStringLiteral("kEUR"));
        QCOMPARE(basic::UnitCatalog::unitName(QStringLiteral("kEUR")),
            table->index(0, 3).data(Qt::ToolTipRole).toString());
        QVERIFY(updated.isValid());

        QVERIFY(table->setData(table->index(0, 4), QStringLiteral("approved")));
        QVERIFY(!table->setData(table->index(0, 4), QStringLiteral("approved")));
        QVERIFY(record->getUpdated().isValid());
        QCOMPARE(table->itemText(0), QStringLiteral("Budget##xs:doublekEURapproved"));
    }

    void scriptsCannotWriteProjectInformation()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        QVERIFY(!table->setPropertyValue(QStringLiteral("ProjectName"), Text, QStringLiteral("X")));
        QVERIFY(!table->setPropertyValue(QStringLiteral("Empty"), model::DataTypeVoid, 1));
        QCOMPARE(table->rowCount(), 0);

        table->setPropertyValue(QStringLiteral("Phase"), Text, QStringLiteral("A"));
        table->deleteProperty(QStringLiteral("Phase"), Number);
        QCOMPARE(table->rowCount(), 1);
        table->deleteProperty(QStringLiteral("Phase"), Text);
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(!table->findRecord(QStringLiteral("Phase"), Text));

        // A record of another table is no business of this one.
        PropertyRecord foreign(QStringLiteral("Foreign"), Text, 1, QStringLiteral("x"), QString());
        table->removeRecord(&foreign);
        QVERIFY(foreign.getValue());
    }

    void sortsByEveryColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name") << 0 << int(Qt::AscendingOrder)
                              << QStringList({"alpha", "Beta", "gamma"});
        QTest::newRow("name descending")
            << 0 << int(Qt::DescendingOrder) << QStringList({"gamma", "Beta", "alpha"});
        QTest::newRow("datatype") << 1 << int(Qt::AscendingOrder)
                                  << QStringList({"Beta", "gamma", "alpha"});
        QTest::newRow("value") << 2 << int(Qt::AscendingOrder)
                               << QStringList({"gamma", "alpha", "Beta"});
        QTest::newRow("description descending")
            << 4 << int(Qt::DescendingOrder) << QStringList({"alpha", "gamma", "Beta"});
    }

    void sortsByEveryColumn()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        modelTestSupport::TestGlobalProject project;
        PropertyModel* table = project.getPropertyModel();
        Tester tester(table, Tester::FailureReportingMode::QtTest);
        table->setPropertyValue(QStringLiteral("gamma"), Text, QStringLiteral("a"));
        table->setPropertyValue(
            QStringLiteral("alpha"), model::DataTypeString, QStringLiteral("B"));
        table->setPropertyValue(QStringLiteral("Beta"), model::DataTypeBoolean, true);
        table->recordAt(0)->setDescription(QStringLiteral("m"));
        table->recordAt(1)->setDescription(QStringLiteral("Z"));
        table->recordAt(2)->setDescription(QStringLiteral("a"));

        table->sort(column, Qt::SortOrder(order));
        QStringList sorted;
        for (int row = 0; row < table->rowCount(); ++row)
            sorted.append(table->index(row, 0).data().toString());
        QCOMPARE(sorted, names);
        QCOMPARE(table->findRecord(QStringLiteral("alpha"), Text),
            table->recordAt(names.indexOf(QStringLiteral("alpha"))));
    }
};

VELMAR_TEST(TestPropertyRecords)
#include "tst_propertyrecords.moc"
