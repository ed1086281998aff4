/*
 * Checks how a property database on an SQLite file answers for the values of objects: own and
 * inherited values, the cache with its marks for missing values, loading in bulk, resets,
 * transactions and the texts shown for distinct values. The tests build a small object tree,
 * create property types through the model and enter object indexes and values by plain SQL, past
 * the model. Such rows are therefore written before the look-up or load that has to find them.
 * Then the tests ask the model and compare both its answer and the state of its caches. Time is a
 * number that the tests move by hand, so cases that depend on pauses give the same result on each
 * run.
 */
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
    // The chain building, storey, wall is what inheritance climbs, so a value on the building can
    // reach the wall through the storey. The project joins the global project before its tree is
    // filled.
    ValueDatabase()
    {
        global.addProject(&project);
        auto* tree = project.createModel(QStringLiteral("M"));
        building = tree->addContainer(QStringLiteral("B"));
        storey = tree->addContainer(QStringLiteral("S"), building);
        wall = tree->addElement(QStringLiteral("W"), storey);
        open(QStringLiteral("p.db"));
        // The function reads the member at each call, so adding to now moves the model's time at
        // once. It holds this, so a ValueDatabase must stay where it was built and not be copied.
        model.setClock([this] { return now; });
    }

    // Another file name in the same folder gives a new, empty database. The check macros leave
    // with a bare return, so they need a void function, and a failure here ends only this helper:
    // the calling test goes on, already marked as failed.
    void open(const QString& file)
    {
        model.openDB(result, sqliteFile(folder.filePath(file)), false);
        QCOMPARE(result.code, 1);
    }

    // The id is read back by name and datatype together, since that pair is the key of a type.
    // Callers need it for the TypeID column of the value rows.
    int type(const QString& name, int datatype, bool inheritable = true,
        int domains = model::DomainGeometry)
    {
        basic::ErrorCode created;
        model.createPropertyType(created, name, datatype, QString(), domains, inheritable);
        return model.getPropertyTypeId(model::PropertyTypeKey(name, datatype));
    }

    // Value rows know an object only by its number, so this row is the link from the identifier to
    // its values. The tests choose the numbers themselves and must keep them distinct within one
    // database.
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
        // Table and column names cannot be bound in SQL, so they are put into the text, while the
        // three values are bound. For DataTypeLong the statement names PropertyLong and lValue. A
        // datatype without a table gives two empty names, and the statement then fails in the
        // check below.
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
        // The false keeps Qt from opening a closed connection again as a side effect of asking for
        // it. The returned handle shares the model's connection, so statements run here take part
        // in the model's open transaction.
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    }

    model::IProperty* lookup(
        model::IContainerObject* node, const QString& name, int datatype, bool withInherited = true)
    {
        // Cleared first, so that a look-up which does not touch the flag cannot leave the answer
        // of the one before it.
        inherited = false;
        return model.getProperty(node, name, datatype, withInherited, &inherited);
    }

    // Members are destroyed in reverse order, and this order matters: the model goes before the
    // project and the global project it was given, and the folder goes last, after the model that
    // has a file open in it.
    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    modelTestSupport::TestProject project {&global};
    // These point into the project's tree; the struct does not delete them.
    TestContainer* building = nullptr;
    TestContainer* storey = nullptr;
    TestElement* wall = nullptr;
    DataBaseModel model {&global};
    basic::ErrorCode result;
    // Milliseconds as the model sees them. The time stands still unless a test adds to it.
    qint64 now = 1000000;
    bool inherited = false;
};

} // namespace

// The class has no data of its own. Each test builds its ValueDatabase on the stack, so every case
// starts with a new folder, file and model.
class TestPropertyValues : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this pair around each data row and not just around each function, so a property
    // type registered in one row is not carried into the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // An invalid QVariant stands for an object without a value row. In the last row the wall has
    // none, the storey has 5 and the building 7: climbing from the wall meets the storey first, so
    // the answer is 5 and counts as inherited.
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
        // The order fixes the object indexes: wall 1, storey 2, building 3. Each object gets its
        // index even when it has no value, so a missing value is the only difference between the
        // rows.
        const QList<QPair<model::Element*, QVariant>> rows {
            {d.wall, wallValue}, {d.storey, storeyValue}, {d.building, buildingValue}};
        for (int i = 0; i < rows.size(); ++i) {
            d.index(rows.at(i).first->getID(), i + 1);
            if (rows.at(i).second.isValid())
                d.value(model::DataTypeLong, i + 1, typeId, rows.at(i).second);
        }
        // The first pass has to read the database, the second finds the wall's value already
        // cached. Both must agree in value, flag and colour, and the count of 1 shows that an
        // inherited value is cached once, for the wall that was asked, with no entry for the
        // storey or building.
        for (int pass = 0; pass < 2; ++pass) {
            model::IProperty* value
                = d.lookup(d.wall, QStringLiteral("Count"), model::DataTypeLong);
            QVERIFY(value);
            QCOMPARE(value->getValue().toInt(), expected);
            QCOMPARE(d.inherited, expectInherited);
            QCOMPARE(value->getColor2(), QColor(expectInherited ? Qt::darkGreen : Qt::blue));
            QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 1);
        }
        // Without inheritance only the row with an own value may find something. For the other two
        // the wall's inherited value is already in the cache from the passes above, and it must
        // still not be handed out.
        QCOMPARE(!d.lookup(d.wall, QStringLiteral("Count"), model::DataTypeLong, false),
            expectInherited);
    }

    void readsEachDatatype_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("long") << int(model::DataTypeLong) << QVariant(12) << QVariant(12);
        // 99999999999 is larger than 2147483647, the largest 32-bit value. The look-up answers 0
        // for it and still returns a property.
        QTest::newRow("long beyond 32 bits")
            << int(model::DataTypeLong) << QVariant(qint64(99999999999)) << QVariant(0);
        QTest::newRow("date") << int(model::DataTypeDate) << QVariant(QStringLiteral("2014-07-01"))
                              << QVariant(QDate(2014, 7, 1));
        // Only the ISO form is read as a date. For another form, or for month 13 in the row after
        // this, the look-up still returns a property, whose value is a null date.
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
        // The second pass repeats the question once the first has been answered, so a datatype
        // whose value changes on its way through the cache would show here.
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
        // DataTypeInt has no value table, so the type can be created but no value of it can be
        // stored under its own datatype.
        const int typeId = d.type(QStringLiteral("N"), model::DataTypeInt);
        d.index(d.wall->getID(), 1);
        // Written by hand because the value helper has no table to offer for this datatype. The
        // row carries the right object and type id, so only the datatype can keep the look-up from
        // answering 4.
        QSqlQuery(d.db()).exec(
            QStringLiteral("INSERT INTO PropertyLong (ObjIndex, TypeID, lValue) VALUES (1, %1, 4)")
                .arg(typeId));
        QVERIFY(!d.lookup(d.wall, QStringLiteral("N"), model::DataTypeInt));
        // A name that was never created gives null as well, although the wall has an object index.
        QVERIFY(!d.lookup(d.wall, QStringLiteral("Unknown"), model::DataTypeLong));
    }

    void cacheKeysOfIdentifierAndNameDoNotCollide()
    {
        ValueDatabase d;
        // Joined without a separator, A1 with 0x and A10 with x both read A10x. The cache has to
        // keep identifier and name apart, or the second pair would get the value of the first.
        d.model.addToCache(QStringLiteral("A1"), QStringLiteral("0x"), model::DataTypeString,
            QStringLiteral("first"), false);
        QVERIFY(
            !d.model
                 .getCachedValue(QStringLiteral("A10"), QStringLiteral("x"), model::DataTypeString)
                 .isValid());
        // Marks for missing values are asked separately from values, so the same pair of keys is
        // tried on them too.
        d.model.markNoValue(QStringLiteral("A1"), QStringLiteral("0x"), model::DataTypeLong);
        QVERIFY(!d.model.valueCache().isNoValue(
            model::DataTypeLong, QStringLiteral("A10"), QStringLiteral("x")));

        // Through the look-up: the value of one pair is not answered for the other.
        auto* a1 = new TestContainer(QStringLiteral("A1"), QStringLiteral("A1"), d.storey, 1);
        auto* a10 = new TestContainer(QStringLiteral("A10"), QStringLiteral("A10"), d.storey, 1);
        const int zeroX = d.type(QStringLiteral("0x"), model::DataTypeString);
        // This type exists but gets no value, so a hit on it for A10 could only come from the
        // entry of A1.
        d.type(QStringLiteral("x"), model::DataTypeString);
        d.index(QStringLiteral("A1"), 1);
        d.index(QStringLiteral("A10"), 2);
        d.value(model::DataTypeString, 1, zeroX, QStringLiteral("first"));
        QVERIFY(d.lookup(a1, QStringLiteral("0x"), model::DataTypeString));
        QVERIFY(!d.lookup(a10, QStringLiteral("x"), model::DataTypeString));
        // Both objects were made as children of the storey. They are taken out of the tree before
        // they are deleted, so the storey keeps no pointer to them.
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
        // The pair is already cached, so this value is dropped and the first one, 1, stays.
        d.model.addToCache(
            QStringLiteral("o"), QStringLiteral("Width"), text, QStringLiteral("2"), false);
        // A name that begins with Width, and after it an entry that has Width as its object
        // identifier. They show what clearing by name takes with it and what it leaves.
        d.model.addToCache(
            QStringLiteral("o"), QStringLiteral("WidthTotal"), text, QStringLiteral("3"), false);
        d.model.addToCache(
            QStringLiteral("Width"), QStringLiteral("Name"), text, QStringLiteral("4"), false);
        d.model.markNoValue(QStringLiteral("p"), QStringLiteral("Width"), text);
        QCOMPARE(
            d.model.getCachedValue(QStringLiteral("o"), QStringLiteral("Width"), text).toString(),
            QStringLiteral("1"));
        // DataTypeVoid is refused with -1 and nothing is removed, so all three entries are still
        // there.
        QCOMPARE(d.model.clearCache(QStringLiteral("Width"), model::DataTypeVoid), -1);
        QCOMPARE(d.model.valueCache().valueCount(text), 3);
        // The answer 1 means success and is not a number of entries: the count falls from 3 to 1,
        // because WidthTotal goes together with Width. The mark set for p goes too. The entry with
        // Width as its identifier stays, since only names are compared.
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
        // Asking once while the first file is open gives the model an answer that it could wrongly
        // keep.
        d.model.getPropertyTypesOfObject(d.wall->getID(), model::DomainGeometry, types);
        QCOMPARE(types.size(), 1);
        QCOMPARE(types.constBegin().value().getName(), QStringLiteral("Count"));

        d.model.closeDB();
        // Emptied by hand, so that the check speaks of this call and not of the entries left from
        // the one before.
        types.clear();
        d.model.getPropertyTypesOfObject(d.wall->getID(), model::DomainGeometry, types);
        QVERIFY(types.isEmpty());

        // The same wall gets the same index 1 in the second file. Anything remembered by
        // identifier or index from the first file would bring Count back instead of Other.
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
        // This reset starts the half second in which another one is held back, and the clock does
        // not move afterwards. Closing therefore falls inside that time and has to drop the values
        // all the same.
        d.model.resetCaches(false);
        const int typeId = d.type(QStringLiteral("Count"), model::DataTypeLong);
        d.index(d.wall->getID(), 1);
        d.value(model::DataTypeLong, 1, typeId, 4);
        QVERIFY(d.lookup(d.wall, QStringLiteral("Count"), model::DataTypeLong));
        d.model.closeDB();
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 0);
    }

    // Both rows make six misses and then a seventh, and differ only in the time before the sixth:
    // 100 ms continues the quick series, 600 ms breaks it.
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
        // The walls stand in a tree of their own without a parent, so nothing can be inherited.
        // Wall i has index 10 + i and value i, which makes the expected answer of the seventh wall
        // 6.
        for (int i = 0; i < 8; ++i) {
            walls.append(tree->addElement(QStringLiteral("w%1").arg(i)));
            d.index(walls.last()->getID(), 10 + i);
            d.value(model::DataTypeLong, 10 + i, typeId, i);
        }
        for (int i = 0; i < 6; ++i) {
            // Each look-up asks for another wall, so each is a miss. The condition belongs to the
            // added amount: the clock moves by 100 before each of the first five and by the row's
            // pause before the sixth.
            d.now += i == 5 ? pauseBeforeSixth : 100;
            QVERIFY(d.lookup(walls.at(i), QStringLiteral("Count"), model::DataTypeLong));
        }
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 6);
        // The miss after the pause dropped the count.
        const model::PropertyTypeKey key(QStringLiteral("Count"), model::DataTypeLong);
        // The count is kept per type and not per object, so six different walls add up to 6. The
        // miss itself is answered in either case, as the six cached values above show.
        QCOMPARE(d.model.cacheRequests().value(key).count, loaded ? 6 : 0);
        d.now += 100;
        model::IProperty* seventh
            = d.lookup(walls.at(6), QStringLiteral("Count"), model::DataTypeLong);
        QVERIFY(seventh);
        QCOMPARE(seventh->getValue().toInt(), 6);
        // After a quick series the seventh miss loads the property for all objects, so the eighth
        // wall is cached without having been asked. After the pause only the seven walls that were
        // asked are there.
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong) >= 8, loaded);
        // Loading removes the type's request entry. Without loading the entry is still there, and
        // counting goes on.
        QCOMPARE(d.model.cacheRequests().contains(key), !loaded);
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
        // The type is also registered with PropertyType, with the same flag as in the database, so
        // the two agree on whether the value may be inherited.
        model::PropertyType::registerType(QStringLiteral("Fire"), model::DataTypeString,
            model::DomainGeometry, QString(), inheritable, QString());
        d.index(d.building->getID(), 1);
        d.value(model::DataTypeString, 1, typeId, QStringLiteral("F90"));
        const model::PropertyTypeKey key(QStringLiteral("Fire"), model::DataTypeString);
        // Only the building has a value and an object index. Loading must still settle the answer
        // for the wall: it takes over F90 if the type is inheritable, and is marked as having no
        // value if not.
        d.model.loadPropertyForAllObjects(key);
        // Asked of the cache before any look-up, so a value found here can only have come from
        // loading.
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
        // Not an ISO date, so preparing marks the storey as having no value. A single look-up
        // differs here: it returns a property with a null date for such a text.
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
        // The type is marked as deleted directly in its table, while its value row entered below
        // remains. Reading all values must pass over that row, so just the 4 of Count is cached
        // for DataTypeLong and not the 9.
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
        // Count sits on the wall, which has nothing below it, so no further entry comes from
        // inheritance.
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), 1);
        // The storey and the wall inherit the building's value.
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeString), 3);
        // The flag is cached with the value, so that an entry taken over from the building can
        // still be told from an own one.
        QVERIFY(d.model.valueCache()
                    .find(model::DataTypeString, d.wall->getID(), QStringLiteral("Fire"))
                    ->inherited);
    }

    // The first reset is at 1000000 and starts the wait. The one at 1000200 is held back and the
    // value stays. The one at 1000600 comes 600 ms after the first and clears it. It is only 400
    // ms after the one held back, so a reset that was held back does not start the wait again.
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

    void resetForgetsIndexesAndTypeIds_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("open") << true;
        QTest::newRow("closed") << false;
    }

    void resetForgetsIndexesAndTypeIds()
    {
        QFETCH(bool, open);
        ValueDatabase d;
        d.type(QStringLiteral("Count"), model::DataTypeLong);
        d.index(d.wall->getID(), 1);
        // Both maps are filled on purpose and checked, because finding them empty after the reset
        // would otherwise prove nothing.
        d.model.loadObjectIndexMap();
        d.model.loadPropertyTypeIds();
        QVERIFY(d.model.objectIndexMapLoaded());
        QCOMPARE(d.model.objectIndexById().value(d.wall->getID()), 1);
        QVERIFY(!d.model.propertyTypeIdByKey().isEmpty());
        d.model.addToCache(QStringLiteral("o"), QStringLiteral("n"), model::DataTypeLong, 1, false);
        if (!open)
            QSqlDatabase::database(d.model.getConnectionData().ConnectionName, false).close();
        // In the closed case the connection was shut beneath the model. Going through closeDB
        // would have emptied the value cache by itself and hidden what the reset does.
        d.model.resetCaches(false);
        QVERIFY(!d.model.objectIndexMapLoaded());
        QVERIFY(d.model.objectIndexById().isEmpty());
        QVERIFY(d.model.propertyTypeIdByKey().isEmpty());
        // With the database closed the values stay, and the next reset is not held back.
        QCOMPARE(d.model.valueCache().valueCount(model::DataTypeLong), open ? 0 : 1);
        if (!open) {
            d.model.loadObjectIndexMap();
            d.model.resetCaches(false);
            QVERIFY(!d.model.objectIndexMapLoaded());
        }
    }

    // Each datatype keeps its values as its own type, in a store of its own.
    void cachedValuesKeepTheirType_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("cached");
        // 0x1FFFFFFFE does not fit in 32 bits. The store keeps the lower half, 0xFFFFFFFE, which
        // is -2 as a signed number. The look-up from the database treats a number that is too
        // large differently and answers 0.
        QTest::newRow("long keeps 32 bits")
            << int(model::DataTypeLong) << QVariant(Q_INT64_C(0x1FFFFFFFE)) << QVariant(qint32(-2));
        QTest::newRow("double") << int(model::DataTypeDouble) << QVariant(QStringLiteral("2.5"))
                                << QVariant(2.5);
        QTest::newRow("bool") << int(model::DataTypeBoolean) << QVariant(1) << QVariant(true);
        QTest::newRow("date") << int(model::DataTypeDate) << QVariant(QStringLiteral("2020-01-02"))
                              << QVariant(QDate(2020, 1, 2));
        QTest::newRow("date-time")
            << int(model::DataTypeDateTime) << QVariant(QStringLiteral("2020-01-02T03:04:05"))
            << QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        QTest::newRow("link") << int(model::DataTypeAnyURI) << QVariant(QStringLiteral("http://x"))
                              << QVariant(QStringLiteral("http://x"));
        QTest::newRow("text") << int(model::DataTypeString) << QVariant(7)
                              << QVariant(QStringLiteral("7"));
        // Nothing is kept for this datatype: adding is ignored and the answer is an invalid
        // QVariant.
        QTest::newRow("int has no store") << int(model::DataTypeInt) << QVariant(7) << QVariant();
    }

    void cachedValuesKeepTheirType()
    {
        QFETCH(int, datatype);
        QFETCH(QVariant, value);
        QFETCH(QVariant, cached);
        ValueDatabase d;
        const QString id = QStringLiteral("o");
        const QString name = QStringLiteral("n");
        // The datatypes that have a store. DataTypeInt is not among them, so in its row the loops
        // below check that none of these seven took the value or the mark.
        const QList<int> datatypes {model::DataTypeString, model::DataTypeLong,
            model::DataTypeDouble, model::DataTypeBoolean, model::DataTypeDate,
            model::DataTypeDateTime, model::DataTypeAnyURI};
        d.model.addToCache(id, name, datatype, value, false);
        d.model.markNoValue(QStringLiteral("p"), name, datatype);
        const QVariant answer = d.model.getCachedValue(id, name, datatype);
        // Comparing two QVariants can convert between types, numbers for example, so the type is
        // compared on its own first.
        QCOMPARE(answer.userType(), cached.userType());
        QCOMPARE(answer, cached);
        for (int other : datatypes) {
            if (other == datatype)
                continue;
            QVERIFY(!d.model.getCachedValue(id, name, other).isValid());
            QVERIFY(!d.model.valueCache().isNoValue(other, QStringLiteral("p"), name));
        }
        // Dropping a whole store leaves the others.
        for (int other : datatypes)
            d.model.addToCache(id, name, other, value, false);
        // Date, date-time, long and link each have a clearing method of their own. Text, double
        // and bool go through the generic one, which must also bear a datatype without a store.
        if (datatype == model::DataTypeDate)
            d.model.clearDateCache();
        else if (datatype == model::DataTypeDateTime)
            d.model.clearDateTimeCache();
        else if (datatype == model::DataTypeLong)
            d.model.clearLongCache();
        else if (datatype == model::DataTypeAnyURI)
            d.model.clearLinkCache();
        else
            d.model.clearGenericCache(datatype);
        // The other stores must answer even where the value did not suit them. The text 2.5 gives
        // a null date in the date store, and a QVariant holding a null date still counts as valid,
        // because isValid speaks of the type it holds.
        for (int other : datatypes)
            QCOMPARE(d.model.getCachedValue(id, name, other).isValid(), other != datatype);
        // Clearing a store takes its marks for missing values along with its values.
        QVERIFY(!d.model.valueCache().isNoValue(datatype, QStringLiteral("p"), name));
    }

    void deletingATypeOfOtherDomainsIsRefused()
    {
        ValueDatabase d;
        d.type(QStringLiteral("Both"), model::DataTypeLong, true,
            model::DomainGeometry | model::DomainActivities);
        const model::PropertyTypeKey key(QStringLiteral("Both"), model::DataTypeLong);
        basic::ErrorCode error;
        // Starts at -1 so that the 0 checked after the refusal must have been written by the call.
        int deleted = -1;
        // The type belongs to two domains and the call names just one of them, so it is refused
        // and nothing is deleted. DomainAll covers both, and the same call then succeeds.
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
        // The list is filtered by the domain asked for: G is in it and A is not.
        QCOMPARE(types.size(), 1);
        // The mask is the union of the domains of the types present, so it grows with each new
        // domain and is 0 once the database is closed.
        QCOMPARE(d.model.getDomainMask(), model::DomainGeometry | model::DomainActivities);
        d.model.closeDB();
        QCOMPARE(d.model.getDomainMask(), 0);
    }
};

// Covers what the look-ups stand on: the table of each datatype, the counted transactions and the
// reading of distinct values.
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
        // A datatype without a value table is reported by two empty names and not by an error, so
        // callers have to test for that before they build a statement.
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
        // Begin and commit are counted. The second begin raises the depth to 2, and the first
        // commit only lowers it to 1.
        QVERIFY(d.model.beginTransaction());
        QVERIFY(d.model.beginTransaction());
        QCOMPARE(d.model.transactionDepth(), 2);
        // A change of values is held back while a transaction is open. It is still pending after
        // the inner commit and is passed on with the outermost one, when the depth reaches 0.
        d.model.notifyPropConsumersPropertyValuesChanged(1, {});
        // The model tells of new property types at once, also inside a transaction.
        d.model.notifyPropConsumersAvailablePropertiesChanged(1);
        QVERIFY(d.model.commitTransaction());
        QCOMPARE(d.model.transactionDepth(), 1);
        QVERIFY(d.model.propertyValuesChangePending());
        QVERIFY(!d.model.availablePropertiesChangePending());
        // Still inside: a second connection sees nothing of the open transaction's writes.
        QSqlQuery(d.db()).exec(
            QStringLiteral("INSERT INTO ObjID_ObjIndex (ObjID, ObjIndex) VALUES ('x', 1)"));
        QVERIFY(d.model.commitTransaction());
        QCOMPARE(d.model.transactionDepth(), 0);
        QVERIFY(!d.model.propertyValuesChangePending());
        // A commit without a transaction does nothing.
        QVERIFY(d.model.commitTransaction(d.db(), error));
    }

    void outermostCommitGoesToTheConnectionItIsGiven()
    {
        ValueDatabase d;
        // A second connection with a file of its own, so that it can be told which of the two a
        // begin or commit really reaches.
        QSqlDatabase second
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second"));
        second.setDatabaseName(d.folder.filePath(QStringLiteral("second.db")));
        QVERIFY(second.open());
        QString error;
        QVERIFY(d.model.beginTransaction(d.db(), error));
        // One transaction is already open, so this call only raises the depth and starts nothing
        // on the second connection. The commit after it lowers the depth again, and only the
        // following one, now the outermost, goes to the connection it is given.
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
        // Qt wants no handle to be left when a connection is removed, so the local one is replaced
        // by an empty one first.
        second = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
    }

    // Up to 10 different values are listed in full. Beyond that, numbers and dates give the
    // smallest, three dots and the largest, and texts give a fixed message. Doubles are written
    // with three decimals, so the values 0 to 10 become 0.000, three dots and 10.000.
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
        QTest::newRow("eleven dates")
            << int(model::DataTypeDate) << 11 << QStringList {"2024-01-01", "...", "2024-01-11"};
        QTest::newRow("two date-times")
            << int(model::DataTypeDateTime) << 2
            << QStringList {"2024-01-01T08:00:00", "2024-01-02T08:00:00"};
        QTest::newRow("int") << int(model::DataTypeInt) << 0 << QStringList();
    }

    void distinctValuesForDisplay()
    {
        QFETCH(int, datatype);
        QFETCH(int, values);
        QFETCH(QStringList, expected);
        ValueDatabase d;
        const int typeId = d.type(QStringLiteral("V"), datatype);
        // Dates and date-times are stored as their ISO texts, which sort as the times do.
        const auto stored = [datatype](int i) -> QVariant {
            // Value i is the day i days after 2024-01-01, so the last of eleven values, with i =
            // 10, is 2024-01-11.
            const QDate date = QDate(2024, 1, 1).addDays(i);
            if (datatype == model::DataTypeDate)
                return date.toString(Qt::ISODate);
            if (datatype == model::DataTypeDateTime)
                return QDateTime(date, QTime(8, 0)).toString(Qt::ISODate);
            return i;
        };
        // The values are entered from the largest down and each one twice, for the objects i and
        // 100 + i. Eleven values thus make 22 rows, and the answer has to come out in ascending
        // order without duplicates. No object index is entered, as the question goes by type and
        // not by object.
        for (int i = values - 1; i >= 0; --i) {
            d.value(datatype, i, typeId, stored(i));
            d.value(datatype, 100 + i, typeId, stored(i));
        }
        domainDB::DataBasePropertyRecord row;
        row.typeId = typeId;
        row.datatype = datatype;
        QStringList answer = d.model.getDistinctValues(row);
        // The order of listed texts is not part of the check, so they are sorted before comparing.
        // The message for more than 10 values must not be sorted, because the three dots would
        // then come before it.
        if (datatype == model::DataTypeString && values <= 10)
            answer.sort();
        QCOMPARE(answer, expected);
    }
};

VELMAR_TEST(TestPropertyValues)
VELMAR_TEST(TestValueTables)

#include "tst_propertyvalues.moc"
