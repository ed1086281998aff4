#include <domainDB/databasemodel.h>
#include <domainDB/valuetables.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;
using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;

namespace {

ConnectionData sqliteFile(const QString& path)
{
    ConnectionData connection;
    connection.setDbType(ConnectionData::DbTypeSqlite);
    connection.FileName = path;
    return connection;
}

// A project with a building, a storey in it and a wall on the storey, and a property database
// on a new SQLite file in which the test enters types, object indexes and values.
struct ValueDatabase
{
    ValueDatabase()
    {
        global.addProject(&project);
        auto* tree = project.createModel(QStringLiteral("M"));
        building = tree->addContainer(QStringLiteral("B"));
        storey = tree->addContainer(QStringLiteral("S"), building);
        wall = tree->addElement(QStringLiteral("W"), storey);
        open(QStringLiteral("p.db"));
        model.setClock([this] { return now; });
    }

    void open(const QString& file)
    {
        model.openDB(result, sqliteFile(folder.filePath(file)), false);
        QCOMPARE(result.code, 1);
    }

    int type(const QString& name, int datatype, bool inheritable = true,
        int domains = model::DomainGeometry)
    {
        basic::ErrorCode created;
        model.createPropertyType(created, name, datatype, QString(), domains, inheritable);
        return model.getPropertyTypeId(model::PropertyTypeKey(name, datatype));
    }

    void index(const QString& objectId, int objectIndex)
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("INSERT INTO ObjID_ObjIndex (ObjID, ObjIndex) VALUES (?, ?)"));
        query.addBindValue(objectId);
        query.addBindValue(objectIndex);
        QVERIFY(query.exec());
    }

    void value(int datatype, int objectIndex, int typeId, const QVariant& value)
    {
        const QPair<QString, QString> table = domainDB::valueTableForDatatype(datatype);
        QSqlQuery query(db());
        query.prepare(QStringLiteral("INSERT INTO %1 (ObjIndex, TypeID, %2) VALUES (?, ?, ?)")
                          .arg(table.first, table.second));
        query.addBindValue(objectIndex);
        query.addBindValue(typeId);
        query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    QSqlDatabase db() const
    {
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    }

    model::IProperty* lookup(
        model::IContainerObject* node, const QString& name, int datatype, bool withInherited = true)
    {
        inherited = false;
        return model.getProperty(node, name, datatype, withInherited, &inherited);
    }

    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    modelTestSupport::TestProject project {&global};
    TestContainer* building = nullptr;
    TestContainer* storey = nullptr;
    TestElement* wall = nullptr;
    DataBaseModel model {&global};
    basic::ErrorCode result;
    qint64 now = 1000000;
    bool inherited = false;
};

} // namespace

class TestPropertyValues : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void ownAndInheritedValues_data()
    {
        QTest::addColumn<QVariant>("wallValue");
        QTest::addColumn<QVariant>("storeyValue");
        QTest::addColumn<QVariant>("buildingValue");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("expectInherited");
        QTest::newRow("own") << QVariant(3) << QVariant(5) << QVariant() << 3 << false;
        QTest::newRow("from the building") << QVariant() << QVariant() << QVariant(7) << 7 << true;
        QTest::newRow("nearer wins") << QVariant() << QVariant(5) << QVariant(7) << 5 << true;
    }

    void ownAndInheritedValues()
    {
        QFETCH(QVariant, wallValue);
        QFETCH(QVariant, storeyValue);
        QFETCH(QVariant, buildingValue);
        QFETCH(int, expected);
        QFETCH(bool, expectInherited);
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("Count"), model::DataTypeLong);
        const QList<QPair<model::Element*, QVariant>> rows {
            {d.wall, wallValue}, {d.storey, storeyValue}, {d.building, buildingValue}};
        for (int i = 0; i < rows.size(); ++i) {
            d.index(rows.at(i).first->getID(), i + 1);
            if (rows.at(i).second.isValid())
                d.value(model::DataTypeLong, i + 1, typeId, rows.at(i).second);
        }
        for (int pass = 0; pass < 2; ++pass) {
            model::IProperty* value
                = d.lookup(d.wall, QStringLiteral("Count"), model::DataTypeLong);
            QVERIFY(value);
            QCOMPARE(value->getValue().toInt(), expected);
            QCOMPARE(d.inherited, expectInherited);
            QCOMPARE(value->getColor2(), QColor(expectInherited ? Qt::darkGreen : Qt::blue));
            QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 1);
        }
        QCOMPARE(!d.lookup(d.wall, QStringLiteral("Count"), model::DataTypeLong, false),
            expectInherited);
    }

    void readsEachDatatype_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("long") << int(model::DataTypeLong) << QVariant(12) << QVariant(12);
        QTest::newRow("long beyond 32 bits")
            << int(model::DataTypeLong) << QVariant(qint64(99999999999)) << QVariant(0);
        QTest::newRow("date") << int(model::DataTypeDate) << QVariant(QStringLiteral("2014-07-01"))
                              << QVariant(QDate(2014, 7, 1));
        QTest::newRow("date of another form")
            << int(model::DataTypeDate) << QVariant(QStringLiteral("01.07.2014"))
            << QVariant(QDate());
        QTest::newRow("date out of range")
            << int(model::DataTypeDate) << QVariant(QStringLiteral("2014-13-01"))
            << QVariant(QDate());
        QTest::newRow("date-time")
            << int(model::DataTypeDateTime) << QVariant(QStringLiteral("2014-07-01T10:20:30"))
            << QVariant(QDateTime(QDate(2014, 7, 1), QTime(10, 20, 30)));
        QTest::newRow("text") << int(model::DataTypeString) << QVariant(QStringLiteral("Oak"))
                              << QVariant(QStringLiteral("Oak"));
        QTest::newRow("double") << int(model::DataTypeDouble) << QVariant(2.5) << QVariant(2.5);
        QTest::newRow("bool") << int(model::DataTypeBoolean) << QVariant(1) << QVariant(true);
        QTest::newRow("link") << int(model::DataTypeAnyURI)
                              << QVariant(QStringLiteral("http://x/y"))
                              << QVariant(QStringLiteral("http://x/y"));
    }

    void readsEachDatatype()
    {
        QFETCH(int, datatype);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("P"), datatype);
        d.index(d.wall->getID(), 1);
        d.value(datatype, 1, typeId, stored);
        for (int pass = 0; pass < 2; ++pass) {
            model::IProperty* value = d.lookup(d.wall, QStringLiteral("P"), datatype);
            QVERIFY(value);
            QCOMPARE(value->getValue(), expected);
            QVERIFY(!d.inherited);
        }
    }

    void typesWithoutValueTableAreNeverAnswered()
    {
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("N"), model::DataTypeInt);
        d.index(d.wall->getID(), 1);
        QSqlQuery(d.db()).exec(
            QStringLiteral("INSERT INTO PropertyLong (ObjIndex, TypeID, lValue) VALUES (1, %1, 4)")
                .arg(typeId));
        QVERIFY(!d.lookup(d.wall, QStringLiteral("N"), model::DataTypeInt));
        QVERIFY(!d.lookup(d.wall, QStringLiteral("Unknown"), model::DataTypeLong));
    }

    void cacheKeysOfIdentifierAndNameDoNotCollide()
    {
        ValueDatabase d;
        d.model.addToCache(QStringLiteral("A1"), QStringLiteral("0x"), model::DataTypeString,
            QStringLiteral("first"), false);
        QVERIFY(
            !d.model
                 .getCachedValue(QStringLiteral("A10"), QStringLiteral("x"), model::DataTypeString)
                 .isValid());
        d.model.markNoValue(QStringLiteral("A1"), QStringLiteral("0x"), model::DataTypeLong);
        QVERIFY(!d.model.valueCache().isNoValue(
            model::DataTypeLong, QStringLiteral("A10"), QStringLiteral("x")));

        // Through the look-up: the value of one pair is not answered for the other.
        auto* a1 = new TestContainer(QStringLiteral("A1"), QStringLiteral("A1"), d.storey, 1);
        auto* a10 = new TestContainer(QStringLiteral("A10"), QStringLiteral("A10"), d.storey, 1);
        const int zeroX = d.type(QStringLiteral("0x"), model::DataTypeString);
        d.type(QStringLiteral("x"), model::DataTypeString);
        d.index(QStringLiteral("A1"), 1);
        d.index(QStringLiteral("A10"), 2);
        d.value(model::DataTypeString, 1, zeroX, QStringLiteral("first"));
        QVERIFY(d.lookup(a1, QStringLiteral("0x"), model::DataTypeString));
        QVERIFY(!d.lookup(a10, QStringLiteral("x"), model::DataTypeString));
        a1->moveTo(nullptr);
        a10->moveTo(nullptr);
        delete a1;
        delete a10;
    }

    void addingKeepsTheFirstValueAndClearingGoesByName()
    {
        ValueDatabase d;
        const int text = model::DataTypeString;
        d.model.addToCache(
            QStringLiteral("o"), QStringLiteral("Width"), text, QStringLiteral("1"), false);
        d.model.addToCache(
            QStringLiteral("o"), QStringLiteral("Width"), text, QStringLiteral("2"), false);
        d.model.addToCache(
            QStringLiteral("o"), QStringLiteral("WidthTotal"), text, QStringLiteral("3"), false);
        d.model.addToCache(
            QStringLiteral("Width"), QStringLiteral("Name"), text, QStringLiteral("4"), false);
        d.model.markNoValue(QStringLiteral("p"), QStringLiteral("Width"), text);
        QCOMPARE(
            d.model.getCachedValue(QStringLiteral("o"), QStringLiteral("Width"), text).toString(),
            QStringLiteral("1"));
        QCOMPARE(d.model.clearCache(QStringLiteral("Width"), model::DataTypeVoid), -1);
        QCOMPARE(d.model.valueCache().valueCount(text), 3);
        QCOMPARE(d.model.clearCache(QStringLiteral("Width"), text), 1);
        QCOMPARE(d.model.valueCache().valueCount(text), 1);
        QCOMPARE(d.model.valueCache().noValueCount(text), 0);
        QVERIFY(d.model.getCachedValue(QStringLiteral("Width"), QStringLiteral("Name"), text)
                    .isValid());
    }

    void objectTypesAreForgottenOnCloseAndReopen()
    {
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("Count"), model::DataTypeLong);
        d.index(d.wall->getID(), 1);
        d.value(model::DataTypeLong, 1, typeId, 4);
        QHash<QString, model::PropertyTypeKey> types;
        d.model.getPropertyTypesOfObject(d.wall->getID(), model::DomainGeometry, types);
        QCOMPARE(types.size(), 1);
        QCOMPARE(types.constBegin().value().getName(), QStringLiteral("Count"));

        d.model.closeDB();
        types.clear();
        d.model.getPropertyTypesOfObject(d.wall->getID(), model::DomainGeometry, types);
        QVERIFY(types.isEmpty());

        d.open(QStringLiteral("other.db"));
        d.type(QStringLiteral("Other"), model::DataTypeLong);
        d.index(d.wall->getID(), 1);
        d.value(model::DataTypeLong, 1,
            d.model.getPropertyTypeId(
                model::PropertyTypeKey(QStringLiteral("Other"), model::DataTypeLong)),
            5);
        d.model.getPropertyTypesOfObject(d.wall->getID(), model::DomainGeometry, types);
        QCOMPARE(types.size(), 1);
        QCOMPARE(types.constBegin().value().getName(), QStringLiteral("Other"));
    }

    void closingDropsTheCachedValues()
    {
        ValueDatabase d;
        d.model.resetCaches(false);
        const int typeId = d.type(QStringLiteral("Count"), model::DataTypeLong);
        d.index(d.wall->getID(), 1);
        d.value(model::DataTypeLong, 1, typeId, 4);
        QVERIFY(d.lookup(d.wall, QStringLiteral("Count"), model::DataTypeLong));
        d.model.closeDB();
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 0);
    }

    void quickMissesLoadThePropertyForAllObjects_data()
    {
        QTest::addColumn<qint64>("pauseBeforeSixth");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("quick") << qint64(100) << true;
        QTest::newRow("pause") << qint64(600) << false;
    }

    void quickMissesLoadThePropertyForAllObjects()
    {
        QFETCH(qint64, pauseBeforeSixth);
        QFETCH(bool, loaded);
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("Count"), model::DataTypeLong);
        QList<TestElement*> walls;
        auto* tree = d.project.createModel(QStringLiteral("N"));
        for (int i = 0; i < 8; ++i) {
            walls.append(tree->addElement(QStringLiteral("w%1").arg(i)));
            d.index(walls.last()->getID(), 10 + i);
            d.value(model::DataTypeLong, 10 + i, typeId, i);
        }
        for (int i = 0; i < 6; ++i) {
            d.now += i == 5 ? pauseBeforeSixth : 100;
            QVERIFY(d.lookup(walls.at(i), QStringLiteral("Count"), model::DataTypeLong));
        }
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 6);
        d.now += 100;
        model::IProperty* seventh
            = d.lookup(walls.at(6), QStringLiteral("Count"), model::DataTypeLong);
        QVERIFY(seventh);
        QCOMPARE(seventh->getValue().toInt(), 6);
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong) >= 8, loaded);
    }

    void loadingResolvesInheritedValues_data()
    {
        QTest::addColumn<bool>("inheritable");
        QTest::newRow("inheritable") << true;
        QTest::newRow("not inheritable") << false;
    }

    void loadingResolvesInheritedValues()
    {
        QFETCH(bool, inheritable);
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("Fire"), model::DataTypeString, inheritable);
        model::PropertyType::registerType(QStringLiteral("Fire"), model::DataTypeString,
            model::DomainGeometry, QString(), inheritable, QString());
        d.index(d.building->getID(), 1);
        d.value(model::DataTypeString, 1, typeId, QStringLiteral("F90"));
        const model::PropertyTypeKey key(QStringLiteral("Fire"), model::DataTypeString);
        d.model.loadPropertyForAllObjects(key);
        const QVariant wallValue = d.model.getCachedValue(
            d.wall->getID(), QStringLiteral("Fire"), model::DataTypeString);
        QCOMPARE(wallValue.isValid(), inheritable);
        if (inheritable) {
            QCOMPARE(wallValue.toString(), QStringLiteral("F90"));
            QVERIFY(d.lookup(d.wall, QStringLiteral("Fire"), model::DataTypeString));
            QVERIFY(d.inherited);
        } else {
            QVERIFY(d.model.valueCache().isNoValue(
                model::DataTypeString, d.wall->getID(), QStringLiteral("Fire")));
        }
    }

    void preparingFillsValuesAndMarksTheRest()
    {
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("Due"), model::DataTypeDate);
        d.index(d.wall->getID(), 1);
        d.index(d.storey->getID(), 2);
        d.value(model::DataTypeDate, 1, typeId, QStringLiteral("2020-01-02"));
        d.value(model::DataTypeDate, 2, typeId, QStringLiteral("02.01.2020"));
        d.model.prepareCache(
            QStringLiteral("Due"), model::DataTypeDate, {d.wall, d.storey, d.building});
        QCOMPARE(
            d.model.getCachedValue(d.wall->getID(), QStringLiteral("Due"), model::DataTypeDate),
            QVariant(QDate(2020, 1, 2)));
        QVERIFY(d.model.valueCache().isNoValue(
            model::DataTypeDate, d.storey->getID(), QStringLiteral("Due")));
        // The building has no object index: neither cached nor marked.
        QCOMPARE(d.model.valueCache().noValueCount(model::DataTypeDate), 1);
    }

    void readingAllValuesCachesEveryTableAndInheritance()
    {
        ValueDatabase d;
        const int fire = d.type(QStringLiteral("Fire"), model::DataTypeString);
        const int count = d.type(QStringLiteral("Count"), model::DataTypeLong);
        const int gone = d.type(QStringLiteral("Gone"), model::DataTypeLong);
        QSqlQuery(d.db()).exec(
            QStringLiteral("UPDATE PropertyTypes SET Datatype = 'deleted' WHERE Id = %1")
                .arg(gone));
        d.index(d.building->getID(), 1);
        d.index(d.wall->getID(), 2);
        d.value(model::DataTypeString, 1, fire, QStringLiteral("F30"));
        d.value(model::DataTypeLong, 2, count, 4);
        d.value(model::DataTypeLong, 2, gone, 9);
        d.model.readAllPropertyValues();
        QCOMPARE(
            d.model.getCachedValue(d.wall->getID(), QStringLiteral("Count"), model::DataTypeLong),
            QVariant(4));
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 1);
        // The storey and the wall inherit the building's value.
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeString), 3);
        QVERIFY(d.model.valueCache()
                    .find(model::DataTypeString, d.wall->getID(), QStringLiteral("Fire"))
                    ->inherited);
    }

    void resetsComeAtMostEveryHalfSecond()
    {
        ValueDatabase d;
        d.model.resetCaches(false);
        d.model.addToCache(QStringLiteral("o"), QStringLiteral("n"), model::DataTypeLong, 1, false);
        d.now += 200;
        d.model.resetCaches(false);
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 1);
        d.now += 400;
        d.model.resetCaches(false);
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 0);
    }

    void deletingATypeOfOtherDomainsIsRefused()
    {
        ValueDatabase d;
        d.type(QStringLiteral("Both"), model::DataTypeLong, true,
            model::DomainGeometry | model::DomainActivities);
        const model::PropertyTypeKey key(QStringLiteral("Both"), model::DataTypeLong);
        basic::ErrorCode error;
        int deleted = -1;
        QCOMPARE(d.model.deletePropertyType(error, key, model::DomainGeometry, deleted), -1);
        QCOMPARE(error.code, -1);
        QCOMPARE(deleted, 0);
        QCOMPARE(d.model.deletePropertyType(error, key, model::DomainAll, deleted), 1);
        QVERIFY(!d.model.propertyTypeModel()->hasPropertyType(
            QStringLiteral("Both"), model::DataTypeLong));
    }

    void providerFace()
    {
        ValueDatabase d;
        QCOMPARE(d.model.getSupportedDomainMask(), 1983);
        d.type(QStringLiteral("G"), model::DataTypeLong, true, model::DomainGeometry);
        d.type(QStringLiteral("A"), model::DataTypeLong, true, model::DomainActivities);
        QHash<QString, model::PropertyTypeKey> types;
        d.model.getPropertyTypes(model::DomainGeometry, types);
        QCOMPARE(types.size(), 1);
        QCOMPARE(d.model.getDomainMask(), model::DomainGeometry | model::DomainActivities);
        d.model.closeDB();
        QCOMPARE(d.model.getDomainMask(), 0);
    }
};

class TestValueTables : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void tablesOfTheDatatypes_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("long") << int(model::DataTypeLong) << "PropertyLong"
                              << "lValue";
        QTest::newRow("link") << int(model::DataTypeAnyURI) << "PropertyURI"
                              << "uValue";
        QTest::newRow("int") << int(model::DataTypeInt) << QString() << QString();
        QTest::newRow("float") << int(model::DataTypeFloat) << QString() << QString();
    }

    void tablesOfTheDatatypes()
    {
        QFETCH(int, datatype);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QCOMPARE(domainDB::valueTableForDatatype(datatype), qMakePair(table, column));
    }

    void nestedTransactionsCommitOnceAndNotifyThen()
    {
        ValueDatabase d;
        QString error;
        QVERIFY(d.model.beginTransaction());
        QVERIFY(d.model.beginTransaction());
        d.model.notifyPropConsumersPropertyValuesChanged(1, {});
        QVERIFY(d.model.commitTransaction());
        QVERIFY(d.model.isInTransaction());
        QVERIFY(d.model.hasPendingNotifications());
        // Still inside: a second connection sees nothing of the open transaction's writes.
        QSqlQuery(d.db()).exec(
            QStringLiteral("INSERT INTO ObjID_ObjIndex (ObjID, ObjIndex) VALUES ('x', 1)"));
        QVERIFY(d.model.commitTransaction());
        QVERIFY(!d.model.isInTransaction());
        QVERIFY(!d.model.hasPendingNotifications());
        // A commit without a transaction does nothing.
        QVERIFY(d.model.commitTransaction(d.db(), error));
    }

    void outermostCommitGoesToTheConnectionItIsGiven()
    {
        ValueDatabase d;
        QSqlDatabase second
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second"));
        second.setDatabaseName(d.folder.filePath(QStringLiteral("second.db")));
        QVERIFY(second.open());
        QString error;
        QVERIFY(d.model.beginTransaction(d.db(), error));
        QVERIFY(d.model.beginTransaction(second, error));
        QVERIFY(d.model.commitTransaction(second, error));
        QVERIFY(d.model.isInTransaction());
        // The commit on a connection without a transaction fails and leaves it open.
        QVERIFY(!d.model.commitTransaction(second, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(d.model.isInTransaction());
        QVERIFY(d.model.commitTransaction(d.db(), error));
        QVERIFY(!d.model.isInTransaction());
        second.close();
        second = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
    }

    void distinctValuesForDisplay_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<int>("values");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("eleven doubles")
            << int(model::DataTypeDouble) << 11 << QStringList {"0.000", "...", "10.000"};
        QTest::newRow("three longs")
            << int(model::DataTypeLong) << 3 << QStringList {"0", "1", "2"};
        QTest::newRow("eleven texts")
            << int(model::DataTypeString) << 11 << QStringList {"More than 10 values", "..."};
        QTest::newRow("two texts") << int(model::DataTypeString) << 2 << QStringList {"0", "1"};
        QTest::newRow("int") << int(model::DataTypeInt) << 0 << QStringList();
    }

    void distinctValuesForDisplay()
    {
        QFETCH(int, datatype);
        QFETCH(int, values);
        QFETCH(QStringList, expected);
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("V"), datatype);
        for (int i = values - 1; i >= 0; --i) {
            d.value(datatype, i, typeId, i);
            d.value(datatype, 100 + i, typeId, i);
        }
        domainDB::DataBasePropertyRecord row;
        row.typeId = typeId;
        row.datatype = datatype;
        QStringList answer = d.model.getDistinctValues(row);
        if (datatype == model::DataTypeString && values <= 10)
            answer.sort();
        QCOMPARE(answer, expected);
    }
};

VELMAR_TEST(TestPropertyValues)
VELMAR_TEST(TestValueTables)

#include "tst_propertyvalues.moc"
