/*
 * Tests property groups against a real SQLite file: creating, editing, sorting and deleting
 * groups, linking property types to them, and switching types on and off by activating groups.
 * Each test builds its own GroupDatabase, acts through the group model or the DataBaseModel, and
 * compares the models' answers, in some tests also the link table read with plain SQL. Calls of
 * updateFromDataBase() separate what was written to the file from what only the model remembered.
 * Expected group and link ids count from 1 because the file is new.
 */
#include <domainDB/databasemodel.h>
#include <domainDB/propertygroupmodel.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;
using domainDB::DataBasePropertyGroupModel;

namespace {

// A property database on a new SQLite file with the types A, B and C.
struct GroupDatabase
{
    // Creates the types in the fixed order A, B, C after opening the file, so that ids[0] to
    // ids[2] stand for them in the tests.
    GroupDatabase()
    {
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeSqlite);
        connection.FileName = folder.filePath(QStringLiteral("p.db"));
        basic::ErrorCode result;
        model.openDB(result, connection, false);
        QCOMPARE(result.code, 1);
        for (const char* name : {"A", "B", "C"})
            ids.append(type(QString::fromLatin1(name)));
    }

    // The id is looked up afterwards by name and datatype, the pair that identifies a type.
    // activation() also calls this for its side effect: a new type makes the groups reload.
    int type(const QString& name)
    {
        basic::ErrorCode created;
        model.createPropertyType(
            created, name, model::DataTypeString, QString(), model::DomainAll, true);
        return model.getPropertyTypeId(model::PropertyTypeKey(name, model::DataTypeString));
    }

    // Gives the kind of index list a selection in the type table would give. The order of the
    // names is kept, and linkTypesToGroups() expects the link ids in that order.
    QModelIndexList types(const QStringList& names)
    {
        QModelIndexList indexes;
        for (const QString& name : names)
            indexes.append(model.propertyTypeModel()->index(
                model.propertyTypeModel()->indexOfPropertyType(name, model::DataTypeString), 0));
        return indexes;
    }

    // Takes row numbers, not group ids: before any sorting, row 0 of a new file holds the group
    // with id 1.
    QModelIndexList groupRows(const QList<int>& rows)
    {
        QModelIndexList indexes;
        for (const int row : rows)
            indexes.append(groups()->index(row, DataBasePropertyGroupModel::ColumnName));
        return indexes;
    }

    DataBasePropertyGroupModel* groups() { return model.propertyGroupModel(); }

    // The links as "id:type:group", by id.
    QStringList links()
    {
        // With false, database() does not try to open the connection; the query runs on the one
        // the model uses, but reads the table itself instead of the model's records.
        QSqlQuery query(QSqlDatabase::database(model.getConnectionData().ConnectionName, false));
        query.exec(QStringLiteral(
            "SELECT Id, PropertyTypeID, PropertyGroupID FROM PropertyType_Group ORDER BY Id"));
        QStringList rows;
        while (query.next())
            rows.append(QStringLiteral("%1:%2:%3")
                            .arg(query.value(0).toInt())
                            .arg(query.value(1).toInt())
                            .arg(query.value(2).toInt()));
        return rows;
    }

    // Sorted, so that a test can compare with ids listed in creation order whatever order the type
    // model returns.
    QList<int> activeIds()
    {
        QList<int> active = model.propertyTypeModel()->activeTypeIds();
        std::sort(active.begin(), active.end());
        return active;
    }

    // The order of the members matters: the model is built after the project it points to, and is
    // destroyed before that project and before the folder holding its file.
    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    DataBaseModel model {&global};
    QList<int> ids;
};

// Builds one expected entry in the format of links(): link(5, 3, 2) gives "5:3:2".
QString link(int id, int typeId, int groupId)
{
    return QStringLiteral("%1:%2:%3").arg(id).arg(typeId).arg(groupId);
}

} // namespace

class TestPropertyGroups : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so that singletons changed by one run do not reach
    // the next. The GroupDatabase is local to the test and is gone before cleanup().
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void createGroups()
    {
        GroupDatabase db;
        // Attached before the first change, so that the tester also checks the row insertions and
        // the reload below.
        QAbstractItemModelTester tester(db.groups());
        db.groups()->createPropertyGroup(QStringLiteral("Fire"), QStringLiteral("safety"), true);
        db.groups()->createPropertyGroup(QStringLiteral("Cost"), QString(), false);
        QCOMPARE(db.groups()->rowCount(), 2);
        const domainDB::DataBasePropertyGroupRecord first
            = db.groups()->recordAt(db.groups()->index(0, 0));
        QCOMPARE(first.id, 1);
        QCOMPARE(first.name, QStringLiteral("Fire"));
        QCOMPARE(first.annotation, QStringLiteral("safety"));
        QVERIFY(first.active);
        QCOMPARE(db.groups()->readNewestGroup().id, 2);
        QCOMPARE(db.groups()->data(db.groups()->index(1, DataBasePropertyGroupModel::ColumnName)),
            QVariant(QStringLiteral("Cost")));
        QCOMPARE(db.groups()->data(db.groups()->index(0, 0), Qt::DecorationRole).type(),
            QVariant::Pixmap);

        // The reload keeps both groups but not the activation: "Fire" was created active and is
        // not afterwards.
        db.groups()->updateFromDataBase();
        QCOMPARE(db.groups()->rowCount(), 2);
        QVERIFY(db.groups()->activeGroups().isEmpty());
    }

    void linkTypesToGroups()
    {
        GroupDatabase db;
        db.groups()->createPropertyGroup(QStringLiteral("G1"), QString(), false);
        db.groups()->createPropertyGroup(QStringLiteral("G2"), QString(), false);
        // The expected ids show the nesting: all types are linked to the first group (1, 2) before
        // the second group gets its links (3, 4).
        db.model.addTypeToGroup(db.types({"A", "B"}), db.groupRows({0, 1}));
        QCOMPARE(db.links(),
            QStringList({link(1, db.ids[0], 1), link(2, db.ids[1], 1), link(3, db.ids[0], 2),
                link(4, db.ids[1], 2)}));
        QVERIFY(db.model.isTypeInGroup(db.ids[1], 2));
        QVERIFY(!db.model.isTypeInGroup(db.ids[2], 2));

        // An existing link is skipped without using an id.
        db.model.addTypeToGroup(db.types({"A", "C"}), db.groupRows({1}));
        // A is already in G2 through link 3, so only C needs a link, and it gets id 5, directly
        // after 4.
        QCOMPARE(db.links().last(), link(5, db.ids[2], 2));
        QCOMPARE(db.groups()->data(db.groups()->index(1, 3)), QVariant(3));

        // Removes links 1 and 3. The remaining links keep their ids, and the record of G2 must
        // follow without a reload.
        db.model.removeTypeFromGroup(db.types({"A"}), db.groupRows({0, 1}));
        QCOMPARE(db.links(),
            QStringList({link(2, db.ids[1], 1), link(4, db.ids[1], 2), link(5, db.ids[2], 2)}));
        QCOMPARE(db.groups()->recordAt(db.groups()->index(1, 0)).typeIds,
            QSet<int>({db.ids[1], db.ids[2]}));

        db.groups()->updateFromDataBase();
        QCOMPARE(db.groups()->recordAt(db.groups()->index(0, 0)).typeIds, QSet<int>({db.ids[1]}));
    }

    void deleteGroupWithLinks()
    {
        GroupDatabase db;
        db.groups()->createPropertyGroup(QStringLiteral("G1"), QString(), false);
        db.groups()->createPropertyGroup(QStringLiteral("G2"), QString(), true);
        db.model.addTypeToGroup(db.types({"A"}), db.groupRows({0, 1}));
        // One index per selected cell names the second row twice.
        db.groups()->deletePropertyGroups({db.groups()->index(1, 1), db.groups()->index(1, 2)});
        // One group must remain: the repeated row may not lead to a second deletion. Link 2 goes
        // with its group, and G2 no longer counts as active.
        QCOMPARE(db.groups()->rowCount(), 1);
        QCOMPARE(db.links(), QStringList({link(1, db.ids[0], 1)}));
        QVERIFY(db.groups()->activeGroups().isEmpty());

        // G3 gets the freed id 2. A link left over from G2 would therefore show up in the new
        // group, which the empty typeIds rules out.
        db.groups()->createPropertyGroup(QStringLiteral("G3"), QString(), false);
        const domainDB::DataBasePropertyGroupRecord reused
            = db.groups()->recordAt(db.groups()->index(1, 0));
        QCOMPARE(reused.id, 2);
        QVERIFY(reused.typeIds.isEmpty());
    }

    // "clicks" lists the rows whose check box is clicked, in order; "expected" names the types
    // that are active afterwards.
    void activation_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one group") << QList<int> {0} << QStringList {"A", "B"};
        QTest::newRow("two groups") << QList<int> {0, 1} << QStringList {"A", "B", "C"};
        // With no group active the groups do not restrict anything, so all types are active again.
        QTest::newRow("on and off") << QList<int> {0, 0} << QStringList {"A", "B", "C"};
        // An active group without types still restricts: no type is left active, unlike the case
        // with no active group.
        QTest::newRow("group without types") << QList<int> {2} << QStringList();
        QTest::newRow("last group off") << QList<int> {1, 0, 1} << QStringList {"A", "B"};
    }

    void activation()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, expected);
        GroupDatabase db;
        for (const char* name : {"G1", "G2", "Empty"})
            db.groups()->createPropertyGroup(QString::fromLatin1(name), QString(), false);
        db.model.addTypeToGroup(db.types({"A", "B"}), db.groupRows({0}));
        db.model.addTypeToGroup(db.types({"C"}), db.groupRows({1}));
        QSignalSpy toggled(db.groups(), &DataBasePropertyGroupModel::groupActivationChanged);
        for (const int row : clicks)
            db.groups()->itemClicked(db.groups()->index(row, 0));
        // Each click must be reported once, including those that switch a group off.
        QCOMPARE(toggled.count(), clicks.size());
        QList<int> ids;
        // The letter gives the position in db.ids: "C" is 'C' - 'A' = 2, the third type created.
        for (const QString& name : expected)
            ids.append(db.ids.at(name.at(0).unicode() - 'A'));
        QCOMPARE(db.activeIds(), ids);

        // A reload switches every group off; the types keep their flags until the next toggle.
        db.type(QStringLiteral("D"));
        QVERIFY(db.groups()->activeGroups().isEmpty());
        // Only the leading ids are compared, because the new type D may follow them in the sorted
        // list.
        QCOMPARE(db.activeIds().mid(0, ids.size()), ids);
    }

    // Only column 0 toggles a group; a click on the name or on no item at all must change nothing
    // and emit nothing.
    void clicksOutsideTheCheckBox()
    {
        GroupDatabase db;
        db.groups()->createPropertyGroup(QStringLiteral("G1"), QString(), false);
        QSignalSpy toggled(db.groups(), &DataBasePropertyGroupModel::groupActivationChanged);
        db.groups()->itemClicked(db.groups()->index(0, 1));
        db.groups()->itemClicked(QModelIndex());
        QCOMPARE(toggled.count(), 0);
        QVERIFY(db.groups()->activeGroups().isEmpty());
    }

    void editAndSort()
    {
        GroupDatabase db;
        QAbstractItemModelTester tester(db.groups());
        DataBasePropertyGroupModel* groups = db.groups();
        for (const char* name : {"b", "C", "a"})
            groups->createPropertyGroup(
                QString::fromLatin1(name), QString::fromLatin1(name), false);
        QVERIFY(groups->setData(groups->index(0, 2), QStringLiteral("note")));
        // The type count in column 3 carries the editable flag, yet setData() refuses a value for
        // it. Column 0 is neither editable nor settable this way.
        QVERIFY(groups->flags(groups->index(0, 3)) & Qt::ItemIsEditable);
        QVERIFY(!(groups->flags(groups->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!groups->setData(groups->index(0, 3), 5));
        QVERIFY(!groups->setData(groups->index(0, 0), true));

        groups->sort(DataBasePropertyGroupModel::ColumnName, Qt::DescendingOrder);
        const auto names = [groups] {
            QStringList result;
            for (int row = 0; row < groups->rowCount(); ++row)
                result.append(groups->recordAt(groups->index(row, 0)).name);
            return result;
        };
        // The order is by character code, where capitals come before small letters: descending
        // gives b (98), a (97), C (67).
        QCOMPARE(names(), QStringList({"b", "a", "C"}));
        groups->sort(DataBasePropertyGroupModel::ColumnTypeCount, Qt::AscendingOrder);
        // All three groups have 0 types, so sorting by the count must leave the previous order as
        // it is.
        QCOMPARE(names(), QStringList({"b", "a", "C"}));
        // Row 2 holds "C" after sorting, though it was created second. The edit has to reach that
        // group and not the one that was third in the file.
        QVERIFY(groups->setData(groups->index(2, 1), QStringLiteral("Z")));

        groups->updateFromDataBase();
        // The reload returns to creation order, with the new name in second place.
        QCOMPARE(names(), QStringList({"b", "Z", "a"}));
        QCOMPARE(groups->recordAt(groups->index(0, 0)).annotation, QStringLiteral("note"));
    }

    // After closeDB() the group model stays usable but empty: creating and reloading do nothing.
    // The calls on the DataBaseModel report the missing connection even for empty lists.
    void withoutConnection()
    {
        GroupDatabase db;
        db.groups()->createPropertyGroup(QStringLiteral("G1"), QString(), false);
        db.model.closeDB(1);
        DataBasePropertyGroupModel* groups = db.groups();
        QCOMPARE(groups->rowCount(), 0);
        groups->createPropertyGroup(QStringLiteral("G2"), QString(), false);
        groups->updateFromDataBase();
        QCOMPARE(groups->rowCount(), 0);
        QVERIFY(!db.model.isTypeInGroup(1, 1));

        testSupport::RecordingProgress progress;
        db.model.setProgress(&progress);
        db.model.addTypeToGroup({}, {});
        db.model.removeTypeFromGroup({}, {});
        db.model.search(QString(), QStringLiteral("*"));
        db.model.selectObjects(QStringLiteral("PropertyString"), QStringLiteral("sValue LIKE *"),
            QStringLiteral("1"), QString());
        // One message for each of the four calls above. The earlier calls ran before the progress
        // was set and are not counted.
        QCOMPARE(progress.messages,
            QStringList(QVector<QString>(4, "No database connection.").toList()));
        // The progress object is declared after db and destroyed before it, so the model has to
        // let go of the pointer first.
        db.model.removeProgress(&progress);
    }
};

VELMAR_TEST(TestPropertyGroups)
#include "tst_propertygroups.moc"
