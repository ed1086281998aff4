/*
 * Exercises the base database model through a subclass that keeps types and values in Qt
 * containers, so no real database is needed. The tests call base methods such as updateFromDB and
 * setPropertyValue, which end in the overrides of the store, and then check signals, table rows,
 * stored values and the notifications recorded by a consumer. A written value first lands in the
 * value map and becomes a table row when reload copies the values of the selected objects.
 * Notifications raised inside a transaction are held until the nesting depth returns to zero.
 * Singletons are reset before each test function, because change numbers and other shared state
 * would otherwise carry over.
 */
#include <model/basedbmodel.h>
#include <model/domainmask.h>
#include <model/projectstatus.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QMap>
#include <QSignalSpy>
#include <QtTest>

namespace {

using model::BaseDbModel;
using model::Element;
using model::PropertyTypeKey;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestProject;
using Tester = QAbstractItemModelTester;

// Held as int because the domain masks are returned as int and objectsPerDomain is looked up with
// these values.
constexpr int Geometry = model::DomainGeometry;
constexpr int Activities = model::DomainActivities;

// A property store that keeps its types and values in memory: one row per stored value of a
// selected object, nested transactions that hold notifications back until the outermost
// commit.
class MemoryStore : public BaseDbModel
{
    Q_OBJECT

public:
    using BaseDbModel::closeDB;

    explicit MemoryStore(model::IGlobalProject* globalProject)
        : BaseDbModel(globalProject)
    {
    }

    // --- Opening ---
    void openDB(basic::ErrorCode& result, db::ConnectionData connection, bool) override
    {
        // Nothing is touched on disk, so invented paths work. The flag and the file name are set
        // before sigDBOpened, so a slot connected directly already sees an open store with its
        // name.
        m_open = true;
        setDatabaseFileName(connection.FileName);
        emit sigDBOpened();
        result = basic::ErrorCode(1, QString());
    }
    bool isOpen() const override { return m_open; }
    // The using-declaration above keeps the base overload without arguments callable, which this
    // override would otherwise hide. Types and values survive closing; just the flag and the file
    // name are reset.
    void closeDB(int) override
    {
        m_open = false;
        setDatabaseFileName(QString());
    }

    // --- Store operations ---
    QAbstractItemModel* getPropertyTypeModel() override { return nullptr; }
    // Rebuilds the rows from the current selection. Objects keep the order of
    // collectSelectedObjects, and the rows of one object are sorted by key text because QMap
    // iterates in key order.
    basic::ErrorCode reload() override
    {
        emit sigUpdateStarted();
        // The rows are replaced between beginUpdate and endUpdate so that attached views and the
        // model tester learn of the change. Replacing them outside this pair would leave observers
        // with stale indexes.
        basic::TableModel::beginUpdate();
        QList<Element*> objects;
        collectSelectedObjects(objects);
        m_rows.clear();
        for (Element* object : objects) {
            // value() returns an empty map for an object without stored values, so such an object
            // gives no row and no entry is created for it.
            const QMap<QString, QVariant> values = m_values.value(object->getID());
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                m_rows.append({object->getName(), it.key(), it.value().toString()});
        }
        basic::TableModel::endUpdate();
        emit sigUpdateFinished();
        // Counterpart of the true that updateFromDB emits when it does not reload: the table now
        // matches the selection again.
        emit sigChangeLock(false);
        return basic::ErrorCode(1, QString());
    }
    basic::ErrorCode addPropertyType(
        const QString& name, int dataType, const QString&, bool, bool notify) override
    {
        // The key combines name and data type, so "Cost" as double and "Cost" as int are two
        // types. Adding the same pair again replaces the entry instead of duplicating it.
        const PropertyTypeKey key(name, dataType);
        m_types.insert(key.toString(), key);
        // Each notification takes a fresh number from the shared counter, even when it is then
        // held back by an open transaction. Without notify the counter stays untouched.
        if (notify)
            notifyPropConsumersAvailablePropertiesChanged(
                model::nextAvailablePropertiesChangeNumber());
        return basic::ErrorCode(1, QString());
    }
    basic::ErrorCode createPropertyForSelection(
        const QString&, int, const QString&, int, bool) override
    {
        return basic::ErrorCode();
    }
    basic::ErrorCode setPropertyValues(const QVector<Element*>& objects, const QString& name,
        int dataType, int domain, const QVariant& value, bool create, bool notify,
        const QString& unit) override
    {
        // toList() selects the list overload below; passing the vector on unchanged would call
        // this method again without end.
        return setPropertyValues(
            objects.toList(), name, dataType, domain, value, create, notify, unit);
    }
    // Writes one value to all given objects. Domain, create flag and unit are ignored, and the
    // type is not looked up in m_types, so a caller that wants unknown types refused must check
    // before calling.
    basic::ErrorCode setPropertyValues(const QList<Element*>& objects, const QString& name,
        int dataType, int, const QVariant& value, bool, bool notify, const QString&) override
    {
        QList<model::IObject*> changed;
        for (Element* object : objects) {
            // operator[] creates the inner map on the first write for an object; a later write
            // with the same key replaces the value.
            m_values[object->getID()].insert(PropertyTypeKey::makeKeyString(name, dataType), value);
            changed.append(object);
        }
        if (notify)
            notifyPropConsumersPropertyValuesChanged(
                model::nextPropertyValuesChangeNumber(), changed);
        // The code carries the number of objects written, so writing to one object gives 1 and an
        // empty list gives 0.
        return basic::ErrorCode(objects.size(), QString());
    }
    basic::ErrorCode deletePropertyTypes(const QList<PropertyTypeKey>&, int& deleted) override
    {
        deleted = 0;
        return basic::ErrorCode();
    }
    int deletePropertyValues(
        const QString& name, int dataType, const QList<Element*>& objects) override
    {
        // Removing an absent key does no harm. An inner map that ends up empty may stay behind,
        // and reload makes no row from it.
        for (Element* object : objects)
            m_values[object->getID()].remove(PropertyTypeKey::makeKeyString(name, dataType));
        return 0;
    }
    void backup(basic::IProgress*) override { }
    bool restore(const QStringList&, basic::IProgress*) override { return false; }
    QStringList getBackups() const override { return QStringList(); }
    // Transactions nest by counting. A refused begin leaves the depth unchanged, so it must not be
    // paired with a commit.
    bool beginTransaction() override
    {
        if (refusesTransactions)
            return false;
        ++m_transactions;
        return true;
    }
    // Commits one nesting level and fails without counting when none is open. After two begins the
    // first commit lowers the depth from 2 to 1 and sends nothing; the second reaches 0 and
    // flushes.
    bool commitTransaction() override
    {
        if (m_transactions == 0)
            return false;
        ++commits;
        // The depth drops before the flush, so isInTransaction() already answers false while
        // consumers are being notified.
        if (--m_transactions == 0)
            flushPendingNotifications();
        return true;
    }
    bool isInTransaction() const override { return m_transactions > 0; }
    QString getSelectionHistoryHtml() override { return QString(); }
    void updateTableStructure(basic::ErrorCode&, QSqlDatabase&, basic::IProgress*) override { }
    bool isValidDatabase(QSqlDatabase&) override { return false; }

    void onCheckIn(basic::IProgress*) override { }
    void onCheckOut(const QModelIndexList&) override { }
    void onUnlockAll() override { }
    void deleteProperties(const QModelIndexList&) override { }
    void search(const QString&, const QString&) override { }

    // --- Provider face ---
    QString getProviderName() const override { return QStringLiteral("MemoryStore"); }
    model::IProperty* getProperty(
        model::IContainerObject*, const QString&, int, bool, bool*) override
    {
        return nullptr;
    }
    // Adds to the hash of the caller without clearing it, and returns the same types for every
    // domain since the domain argument is ignored.
    void getPropertyTypes(int, QHash<QString, PropertyTypeKey>& types) override
    {
        for (auto it = m_types.cbegin(); it != m_types.cend(); ++it)
            types.insert(it.key(), it.value());
    }
    int getDomainMask() const override { return Geometry | Activities; }
    int getSupportedDomainMask() const override { return Geometry | Activities; }
    int deletePropertyType(basic::ErrorCode&, const PropertyTypeKey&, int, int&) override
    {
        return 0;
    }
    void registerDefaultPropertyTypes() override { }
    void onUpdateFinished() override { }
    void getPropertyTypesOfObject(const QString&, int, QHash<QString, PropertyTypeKey>&) override {
    }

    // --- Table ---
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        // The table announces six columns but a row holds three cells, so columns 3 to 5 must
        // yield an empty QVariant here; at() would otherwise run past the end of the row.
        if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_rows.size()
            || index.column() >= m_rows.at(index.row()).size())
            return QVariant();
        return m_rows.at(index.row()).at(index.column());
    }
    void swapItems(int i, int j) override { m_rows.swapItemsAt(i, j); }
    int itemCount() const override { return m_rows.size(); }
    QString itemText(int i) const override { return m_rows.at(i).join(QLatin1Char(' ')); }

    // Reads with value(), so a missing object or key gives an invalid QVariant and adds nothing to
    // the map. Tests rely on this to see that a value was deleted or never written.
    QVariant storedValue(const Element* object, const QString& keyText) const
    {
        return m_values.value(object->getID()).value(keyText);
    }

    // Set by a test to imitate a store that cannot start a transaction.
    bool refusesTransactions = false;
    // Counts successful commits of inner levels too, not just the outermost one.
    int commits = 0;

private:
    bool m_open = false;
    // Nesting depth; zero means that no transaction is open.
    int m_transactions = 0;
    QMap<QString, PropertyTypeKey> m_types;
    // Object identifier, then key text such as "Cost##xs:double", then the value.
    QMap<QString, QMap<QString, QVariant>> m_values;
    // Snapshot taken by the last reload, with object name, key text and value text in each row.
    // Later writes to m_values do not show up here until the next reload.
    QList<QStringList> m_rows;
};

// Records what it is told in order of arrival, so a test can check how many notifications came,
// with which numbers and for how many objects.
class Consumer : public model::IPropertyConsumer
{
public:
    void onAvailablePropertiesChanged(int changeNumber, const QString&) override
    {
        typeNumbers.append(changeNumber);
    }
    void onPropertyValuesChanged(
        int changeNumber, const QList<model::IObject*>& objects, const QString&) override
    {
        valueNumbers.append(changeNumber);
        objectCounts.append(objects.size());
    }
    QList<int> typeNumbers;
    QList<int> valueNumbers;
    QList<int> objectCounts;
};

// Two domain projects of one application-wide project: two selected tasks of three, one
// selected element of two; the store is open on a file of the project directory.
struct StoreFixture
{
    StoreFixture()
        : elements(&global, Geometry)
        , tasks(&global, Activities)
        , store(&global)
    {
        global.projectDirectory = QStringLiteral("/p/site");
        global.addProject(&elements);
        global.addProject(&tasks);
        auto* elementModel = elements.createModel(QStringLiteral("elements"));
        wall = elementModel->addElement(QStringLiteral("wall"));
        slab = elementModel->addElement(QStringLiteral("slab"));
        auto* taskModel = tasks.createModel(QStringLiteral("tasks"));
        for (const QString& name : QStringList({"t1", "t2", "t3"}))
            taskList.append(taskModel->addElement(name));
        elements.setSelected(slab, true);
        tasks.setSelected(taskList.at(0), true);
        tasks.setSelected(taskList.at(2), true);

        db::ConnectionData connection;
        connection.FileName = QStringLiteral("/p/site/props.db");
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        basic::ErrorCode opened;
        // The store has to be open before the tests write, since setPropertyValue changes nothing
        // on a closed one.
        store.openDB(opened, connection, false);
        // These two types are the known ones at the start of each test. They are added without
        // notification, which takes no change number.
        store.addPropertyType(
            QStringLiteral("Cost"), model::DataTypeDouble, QString(), true, false);
        store.addPropertyType(
            QStringLiteral("Note"), model::DataTypeString, QString(), true, false);
    }

    // Declared first because the projects and the store receive its address. Members are destroyed
    // in reverse order, so it also outlives them.
    TestGlobalProject global;
    TestProject elements;
    TestProject tasks;
    MemoryStore store;
    Element* wall;
    Element* slab;
    QList<Element*> taskList;
};

} // namespace

class TestBaseDbModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row, so each starts from fresh
    // singletons; cleanupTestCase does the same once after the last one.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void tableFollowsTheSelectionOnlyWithImmediateUpdate()
    {
        StoreFixture f;
        // Stays attached for the whole test and checks the model contract on each change; in this
        // mode a violation is reported as a test failure.
        Tester tester(&f.store, Tester::FailureReportingMode::QtTest);
        QCOMPARE(f.store.getProviderRank(), 5);
        QCOMPARE(f.store.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Display Name"));
        QCOMPARE(f.store.columnCount(), 6);
        // Stores values for two selected objects without notifying. They do not reach the table
        // yet, so the row count stays 0 until a reload.
        f.store.setPropertyValues(QList<Element*>({f.slab, f.taskList.at(2)}),
            QStringLiteral("Note"), model::DataTypeString, Geometry, QStringLiteral("n"), true,
            false, QString());

        QSignalSpy locks(&f.store, &BaseDbModel::sigChangeLock);
        QSignalSpy immediate(&f.store, &BaseDbModel::sigImmediateUpdateChanged);
        QSignalSpy started(&f.store, &BaseDbModel::sigUpdateStarted);
        // Immediate update is off at first, so this call reports the lock with true and leaves the
        // table alone.
        f.store.updateFromDB();
        QCOMPARE(locks.count(), 1);
        QCOMPARE(locks.at(0).at(0).toBool(), true);
        QCOMPARE(started.count(), 0);
        QCOMPARE(f.store.rowCount(), 0);

        // The signal reports changes, not calls: false equals the initial state, and of the two
        // calls with true just the first changes anything, which gives one emission.
        f.store.setImmediateUpdate(false);
        QCOMPARE(immediate.count(), 0);
        f.store.setImmediateUpdate(true);
        f.store.setImmediateUpdate(true);
        QCOMPARE(immediate.count(), 1);
        f.store.updateFromDB();
        QCOMPARE(started.count(), 1);
        QCOMPARE(locks.count(), 2);
        QCOMPARE(locks.at(1).at(0).toBool(), false);
        // Three objects are selected, but t1 has no value and gives no row. The element slab comes
        // before the task t3 because geometry is collected first.
        QCOMPARE(f.store.rowCount(), 2);
        QCOMPARE(f.store.index(0, 0).data().toString(), QStringLiteral("slab"));
        QCOMPARE(f.store.index(1, 0).data().toString(), QStringLiteral("t3"));
    }

    void selectionIsCollectedPerDomain()
    {
        StoreFixture f;
        f.tasks.setSelected(f.taskList.at(0), false);
        f.tasks.setSelected(f.taskList.at(2), false);
        f.tasks.setSelected(f.taskList.at(1), true);
        f.elements.setSelected(f.wall, true);
        // The list starts with t1, which is no longer selected, to prove that collecting replaces
        // the content instead of appending to it.
        QList<Element*> objects = {f.taskList.at(0)};
        f.store.collectSelectedObjects(objects);
        // Geometry before tasks, by identifier within a domain.
        const QList<Element*> geometry = f.wall->getID() < f.slab->getID()
            ? QList<Element*>({f.wall, f.slab})
            : QList<Element*>({f.slab, f.wall});
        QCOMPARE(objects, geometry + QList<Element*>({f.taskList.at(1)}));
        QCOMPARE(f.store.objectsPerDomain().value(Geometry), 2);
        QCOMPARE(f.store.objectsPerDomain().value(Activities), 1);

        f.elements.setSelected(f.wall, false);
        f.elements.setSelected(f.slab, false);
        f.store.collectSelectedObjects(objects);
        QCOMPARE(objects, QList<Element*>({f.taskList.at(1)}));
        // A domain whose selection became empty keeps its entry with count 0, so contains() is
        // checked as well; value() alone would also give 0 for a missing key.
        QVERIFY(f.store.objectsPerDomain().contains(Geometry));
        QCOMPARE(f.store.objectsPerDomain().value(Geometry), 0);
    }

    void setPropertyValueAnswersLikeAProvider()
    {
        StoreFixture f;
        const QString cost = QStringLiteral("Cost##xs:double");
        const QString id = f.wall->getID();
        // The result is 1 for a written value, -1 for an unknown object or a value that does not
        // convert, and 0 when the type is not registered, the value is cleared or the store is
        // closed.
        QCOMPARE(
            f.store.setPropertyValue(id, QStringLiteral("Cost"), model::DataTypeDouble, 2.5), 1);
        QCOMPARE(f.store.storedValue(f.wall, cost), QVariant(2.5));

        QCOMPARE(f.store.setPropertyValue(
                     QStringLiteral("unknown"), QStringLiteral("Cost"), model::DataTypeDouble, 1.0),
            -1);
        QCOMPARE(f.store.setPropertyValue(id, QStringLiteral("Cost"), model::DataTypeInt, 1), 0);
        // The text "1,5x" is no double, so the call fails and the earlier 2.5 stays in place, as
        // checked next.
        QCOMPARE(f.store.setPropertyValue(
                     id, QStringLiteral("Cost"), model::DataTypeDouble, QStringLiteral("1,5x")),
            -1);
        QCOMPARE(f.store.storedValue(f.wall, cost), QVariant(2.5));

        // An empty text for a double clears the property: the stored entry disappears instead of
        // becoming 0.0.
        QCOMPARE(
            f.store.setPropertyValue(id, QStringLiteral("Cost"), model::DataTypeDouble, QString()),
            0);
        QVERIFY(!f.store.storedValue(f.wall, cost).isValid());

        f.store.closeDB();
        QVERIFY(!f.store.isOpen());
        QCOMPARE(
            f.store.setPropertyValue(id, QStringLiteral("Cost"), model::DataTypeDouble, 3.0), 0);
        // Closing does not empty the value map, so a missing entry here means that the call with
        // 3.0 wrote nothing.
        QVERIFY(!f.store.storedValue(f.wall, cost).isValid());
    }

    void notificationsWaitForTheCommit()
    {
        StoreFixture f;
        Consumer consumer;
        consumer.addPropertyProvider(&f.store, false);

        QVERIFY(f.store.beginTransaction());
        QVERIFY(f.store.beginTransaction());
        const int before = model::propertyValuesChangeNumber();
        f.store.setPropertyValue(
            f.wall->getID(), QStringLiteral("Cost"), model::DataTypeDouble, 1.0);
        f.store.setPropertyValue(
            f.slab->getID(), QStringLiteral("Cost"), model::DataTypeDouble, 2.0);
        f.store.addPropertyType(
            QStringLiteral("Phase"), model::DataTypeString, QString(), true, true);
        QVERIFY(f.store.availablePropertiesChangePending());
        QVERIFY(f.store.propertyValuesChangePending());
        // This ends the inner level, depth 2 to 1, so both kinds of notification must still be
        // waiting.
        QVERIFY(f.store.commitTransaction());
        QVERIFY(consumer.valueNumbers.isEmpty());
        QVERIFY(consumer.typeNumbers.isEmpty());

        QVERIFY(f.store.commitTransaction());
        QCOMPARE(consumer.typeNumbers, QList<int>({model::availablePropertiesChangeNumber()}));
        QCOMPARE(consumer.valueNumbers, QList<int>({model::propertyValuesChangeNumber()}));
        // The two writes each took a number and the flush takes another. If the counter stood at
        // 10 before and advances by one, the writes use 11 and 12 and the consumer sees 13, which
        // is above 10 + 2.
        QVERIFY(consumer.valueNumbers.at(0) > before + 2);
        // Held notifications are merged into a single one with an empty object list, so a consumer
        // must not read an empty list as "nothing changed".
        QCOMPARE(consumer.objectCounts, QList<int>({0}));
        QVERIFY(!f.store.availablePropertiesChangePending());
        QVERIFY(!f.store.propertyValuesChangePending());

        // Outside a transaction a notification goes out at once; after a rollback nothing does.
        f.store.setPropertyValue(
            f.wall->getID(), QStringLiteral("Cost"), model::DataTypeDouble, 4.0);
        QCOMPARE(consumer.objectCounts, QList<int>({0, 1}));
        QVERIFY(f.store.beginTransaction());
        f.store.onAvailablePropertiesChanged();
        // Discards what the line before left pending, as a rollback would. The flush then finds
        // nothing to send and the consumer still has its one type number.
        f.store.clearPendingNotifications();
        f.store.flushPendingNotifications();
        QCOMPARE(consumer.typeNumbers.size(), 1);
        // Detaches the consumer while both it and the store are alive.
        consumer.removePropertyProvider(&f.store);
    }

    void updateLockHoldsOneTransaction()
    {
        StoreFixture f;
        Consumer consumer;
        consumer.addPropertyProvider(&f.store, false);
        MemoryStore other(&f.global);
        {
            // The inner scope matters: leaving it destroys the lock, which commits the transaction
            // it holds and so releases the notifications.
            model::ProjectUpdateLock lock;
            lock.holdDatabaseTransaction(&f.store);
            // The first store wins. A second one is ignored while a transaction is held, and it is
            // not put into a transaction of its own.
            lock.holdDatabaseTransaction(&other);
            QCOMPARE(lock.heldDatabase(), &f.store);
            QVERIFY(!other.isInTransaction());
            f.store.setPropertyValue(
                f.wall->getID(), QStringLiteral("Cost"), model::DataTypeDouble, 1.0);
            f.store.setPropertyValue(
                f.slab->getID(), QStringLiteral("Cost"), model::DataTypeDouble, 2.0);
            QVERIFY(consumer.valueNumbers.isEmpty());
        }
        QCOMPARE(f.store.commits, 1);
        // Two writes under the lock reach the consumer as one notification.
        QCOMPARE(consumer.valueNumbers.size(), 1);
        QVERIFY(!f.store.isInTransaction());

        f.store.refusesTransactions = true;
        model::ProjectUpdateLock lock;
        lock.holdDatabaseTransaction(&f.store);
        // When the store refuses to begin, the lock holds no database, so releaseAll has nothing
        // to commit and the counter stays at 1.
        QVERIFY(!lock.heldDatabase());
        lock.releaseAll();
        QCOMPARE(f.store.commits, 1);
        consumer.removePropertyProvider(&f.store);
    }

    void localDatabaseLiesInTheProjectDirectory_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("local");
        QTest::newRow("subfolder") << "/p/site"
                                   << "/p/site/data/x.db" << true;
        // A trailing slash on the directory must not matter; simply appending another one would
        // look for "/p/site//" and miss the file.
        QTest::newRow("folder with slash") << "/p/site/"
                                           << "/p/site/x.db" << true;
        QTest::newRow("other suffix") << "/p/site"
                                      << "/p/site/data/x.sqlite" << false;
        // "/p/site2/x.db" begins with the text "/p/site", so a plain prefix comparison would
        // wrongly accept it; the match has to end at a folder boundary.
        QTest::newRow("sibling with the same prefix") << "/p/site"
                                                      << "/p/site2/x.db" << false;
        // The path starts with "/p/site/" as text but resolves to "/p/other/x.db", so it must be
        // normalised before the comparison.
        QTest::newRow("dot-dot out of the folder") << "/p/site"
                                                   << "/p/site/../other/x.db" << false;
        // Folder names are compared with regard to case.
        QTest::newRow("other case") << "/p/site"
                                    << "/p/Site/x.db" << false;
        QTest::newRow("no project directory") << ""
                                              << "/p/site/x.db" << false;
    }

    void localDatabaseLiesInTheProjectDirectory()
    {
        QFETCH(QString, directory);
        QFETCH(QString, file);
        QFETCH(bool, local);
        TestGlobalProject global;
        global.projectDirectory = directory;
        MemoryStore store(&global);
        db::ConnectionData connection;
        connection.FileName = file;
        basic::ErrorCode opened;
        store.openDB(opened, connection, false);
        QCOMPARE(store.isLocalProjectDatabase(), local);
        // The name comes back exactly as given, including any dot-dot part; resolving the path for
        // the check must not alter it.
        QCOMPARE(store.getDatabaseFileName(), file);

        // Without a global project there is no directory to compare with, so the answer is false
        // even for rows whose file counts as local above.
        MemoryStore detached(nullptr);
        detached.openDB(opened, connection, false);
        QVERIFY(!detached.isLocalProjectDatabase());
    }
};

// The moc include that follows is needed because classes with Q_OBJECT are defined in this source
// file; without it their meta-object code would be missing when linking.
VELMAR_TEST(TestBaseDbModel)
#include "tst_basedbmodel.moc"
