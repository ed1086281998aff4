/*
 * Runs the writing side of DataBaseModel against a real SQLite file: making types and value rows,
 * writing and deleting values, upgrading the schema and reporting history. Each test builds its
 * own WriteDatabase, calls the model, then reads the tables with plain SQL over the model's own
 * connection, so the stored rows are judged and not just the model's answers. Failures are
 * provoked with triggers that raise ABORT, after which the tests check what was undone. Where a
 * test changes PropertyTypes by SQL, it refreshes the model's type list before going on. Write and
 * creation calls answer 1 for success and a negative code for a refusal or failure.
 */
#include <domainDB/databasemodel.h>
#include <domainDB/valuetables.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/platform.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;

namespace {

// A project with a handful of walls and a property database on a new SQLite file.
struct WriteDatabase
{
    // Makes walls named W0, W1 and so on, then opens a database file that does not exist yet, so
    // openDB also has to set up the tables the tests query. With walls = 0 the project has a model
    // but no elements, which suits tests that bring their own identifiers.
    explicit WriteDatabase(int walls = 3)
    {
        global.addProject(&project);
        // This name is what the model writes as CreatedBy for new value rows;
        // undoneBatchIsNotCountedOn compares against it.
        global.projectUser = QStringLiteral("planner");
        auto* tree = project.createModel(QStringLiteral("M"));
        for (int i = 0; i < walls; ++i)
            elements.append(tree->addElement(QStringLiteral("W%1").arg(i)));
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeSqlite);
        connection.FileName = folder.filePath(QStringLiteral("p.db"));
        basic::ErrorCode result;
        model.openDB(result, connection, false);
        QCOMPARE(result.code, 1);
    }

    // Makes a type for DomainGeometry with no value rows behind it, unlike create(), and returns
    // the id the model knows it by. Tests use that id in SQL that locks the type or inserts rows
    // for it.
    int type(const QString& name, int datatype)
    {
        basic::ErrorCode created;
        model.createPropertyType(created, name, datatype, QString(), model::DomainGeometry, true);
        return model.getPropertyTypeId(model::PropertyTypeKey(name, datatype));
    }

    // Identifiers in the order the walls were made. The default -1 makes mid() return the whole
    // list; ids(2) with three walls gives those of W0 and W1. Tests rely on this order, because
    // object indexes are handed out along the list.
    QStringList ids(int count = -1) const
    {
        QStringList result;
        for (const model::Element* element : elements.mid(0, count))
            result.append(element->getID());
        return result;
    }

    // Makes the type if it is missing and gives each listed object an index row and a value row,
    // leaving value rows that exist as they are. The created flag is dropped here; tests judge by
    // the returned code and the tables.
    basic::ErrorCode create(const QString& name, int datatype, const QVariant& defaultValue,
        const QStringList& objectIds)
    {
        bool created = false;
        return model.createPropertyByElementList(name, datatype, QString(), model::DomainGeometry,
            true, defaultValue, objectIds, created);
    }

    // Fetches the model's connection by name; the false keeps Qt from opening it if it is closed.
    // Sharing the connection matters: statements run here take part in the model's open
    // transaction, see its uncommitted rows and can set TEMP triggers that act on its inserts.
    QSqlDatabase db() const
    {
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    }

    // The first column of every row of the statement, in order.
    QVariantList column(const QString& statement) const
    {
        QVariantList values;
        QSqlQuery query(db());
        // A statement that fails is logged and yields an empty list, because next() then finds no
        // row. The warning in the test output tells this apart from a table that is really empty.
        if (!query.exec(statement))
            qWarning() << query.lastError().text();
        while (query.next())
            values.append(query.value(0));
        return values;
    }

    // Changes the database without the model's knowledge: triggers, locks, foreign rows. The
    // statement joins a transaction the model has open, and a failure is reported with the
    // driver's error text.
    void exec(const QString& statement) const
    {
        QSqlQuery query(db());
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }

    // Members are destroyed in reverse order, so the model goes before the project and the global
    // project it points to, and the folder holding the database file goes last. Keep the folder
    // first and the model last.
    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    modelTestSupport::TestProject project {&global};
    QList<model::Element*> elements;
    DataBaseModel model {&global};
};

} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data,
// which supply the rows for the test of the same name. The names and types in QFETCH must match
// those given to addColumn.
class TestPropertyWrite : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, as cleanup runs after them, so singleton state
    // cannot leak from one row into the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Each row pairs an input with the answer of the write and the column content expected
    // afterwards. An invalid QVariant as stored stands for NULL.
    void writesStoredForm_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text") << int(model::DataTypeString) << QVariant(QStringLiteral("red")) << 1
                              << QVariant(QStringLiteral("red"));
        QTest::newRow("long") << int(model::DataTypeLong) << QVariant(QStringLiteral("42")) << 1
                              << QVariant(42);
        // A text that is no number is accepted for a double and stored as 0, whereas
        // longValuesKeepTheirBits expects the same kind of text to be refused for a long.
        QTest::newRow("double, no number")
            << int(model::DataTypeDouble) << QVariant(QStringLiteral("x")) << 1 << QVariant(0.0);
        QTest::newRow("bool text false")
            << int(model::DataTypeBoolean) << QVariant(QStringLiteral("false")) << 1 << QVariant(0);
        QTest::newRow("bool text yes")
            << int(model::DataTypeBoolean) << QVariant(QStringLiteral("yes")) << 1 << QVariant(1);
        QTest::newRow("date") << int(model::DataTypeDate) << QVariant(QStringLiteral("2024-02-29"))
                              << 1 << QVariant(QStringLiteral("2024-02-29"));
        // An empty text clears the date to NULL and counts as a success, so the 1999-01-01 the
        // rows start with must be gone.
        QTest::newRow("empty date")
            << int(model::DataTypeDate) << QVariant(QString()) << 1 << QVariant();
        // Refused with -1. The expected content is the starting value that writesStoredForm gives
        // date rows, which proves that the old date survives.
        QTest::newRow("month 13") << int(model::DataTypeDate)
                                  << QVariant(QStringLiteral("2024-13-01")) << -1
                                  << QVariant(QStringLiteral("1999-01-01"));
        QTest::newRow("date-time")
            << int(model::DataTypeDateTime) << QVariant(QStringLiteral("2024-02-29T10:11:12")) << 1
            << QVariant(QStringLiteral("2024-02-29T10:11:12"));
    }

    void writesStoredForm()
    {
        QFETCH(int, datatype);
        QFETCH(QVariant, value);
        QFETCH(int, expectedCode);
        QFETCH(QVariant, stored);
        WriteDatabase d;
        // Dates start from a real value so that a refused write has something to keep and an empty
        // one something to clear. The other datatypes start without a default.
        const QVariant initial
            = datatype == model::DataTypeDate ? QVariant(QStringLiteral("1999-01-01")) : QVariant();
        // Value rows are made for the first two walls only, while the write below lists all three.
        // The third has no row and is passed over without one being made, hence the two values
        // expected further down.
        QCOMPARE(d.create(QStringLiteral("P"), datatype, initial, d.ids(2)).code, 1);
        QCOMPARE(
            d.model.setPropertyValueForObjectIds(d.ids(), QStringLiteral("P"), datatype, value),
            expectedCode);
        const QPair<QString, QString> table = domainDB::valueTableForDatatype(datatype);
        const QVariantList values = d.column(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY ObjIndex").arg(table.second, table.first));
        QCOMPARE(values.size(), 2);
        for (const QVariant& v : values) {
            // Compared as text, since the driver may hand back another numeric type than the one
            // in the table: 0.0 and 0 both read "0".
            if (stored.isValid())
                QCOMPARE(v.toString(), stored.toString());
            else
                QVERIFY(v.isNull());
        }
        // Creation leaves Updated empty, so the rows with a stamp are those the write reached:
        // both after a success, none after a refusal.
        const QVariantList users = d.column(
            QStringLiteral("SELECT UpdatedBy FROM %1 WHERE Updated IS NOT NULL").arg(table.first));
        QCOMPARE(users.size(), expectedCode == 1 ? 2 : 0);
    }

    // Covers the refusal codes of a write: -2 for no objects, whether the list is empty or nothing
    // is selected, -4 for an unknown type and -3 for a locked one. It also covers the case that is
    // no refusal although nothing is written.
    void refusedWrites()
    {
        WriteDatabase d;
        const int typeId = d.type(QStringLiteral("P"), model::DataTypeString);
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     {}, QStringLiteral("P"), model::DataTypeString, QStringLiteral("v")),
            -2);
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     d.ids(), QStringLiteral("Q"), model::DataTypeString, QStringLiteral("v")),
            -4);
        // Objects without a value row: nothing is written, nothing inserted, and it counts as done.
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     d.ids(), QStringLiteral("P"), model::DataTypeString, QStringLiteral("v")),
            1);
        QVERIFY(d.column(QStringLiteral("SELECT Id FROM PropertyString")).isEmpty());
        // Nothing selected.
        QCOMPARE(d.model.setPropertyValue(QStringLiteral("P"), model::DataTypeString,
                     model::DomainGeometry, QStringLiteral("v")),
            -2);
        // The lock is set by SQL, so the model's type list has to be read again before the next
        // write can be refused for it.
        d.exec(QStringLiteral("UPDATE PropertyTypes SET LockedBy = 'someone' WHERE Id = %1")
                   .arg(typeId));
        d.model.propertyTypeModel()->updateFromDataBase(false);
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     d.ids(), QStringLiteral("P"), model::DataTypeString, QStringLiteral("v")),
            -3);
        // Creating rows for a locked type is refused with the same code as writing to it.
        QCOMPARE(d.create(QStringLiteral("P"), model::DataTypeString, QString(), d.ids()).code, -3);
    }

    // W0 gets a row and the written value 5. The second creation lists all three walls with
    // default 9, yet must add only the rows of W1 and W2 and leave the 5 alone.
    void creationKeepsExistingValues()
    {
        WriteDatabase d;
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 7, d.ids(1)).code, 1);
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     d.ids(1), QStringLiteral("L"), model::DataTypeLong, 5),
            1);
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 9, d.ids()).code, 1);
        // New rows hold 0 whatever the default; the written value stays.
        QCOMPARE(d.column(QStringLiteral("SELECT lValue FROM PropertyLong ORDER BY ObjIndex")),
            (QVariantList {5, 0, 0}));
        // Indexes start at 1 and follow the list. W0 keeps its 1 from the first creation, and W1
        // and W2 go on with 2 and 3.
        QCOMPARE(d.column(QStringLiteral("SELECT ObjIndex FROM ObjID_ObjIndex ORDER BY ObjIndex")),
            (QVariantList {1, 2, 3}));
        // The model must know the new index at once, without loadObjectIndexMap being called.
        QCOMPARE(d.model.getObjectIndex(d.ids().at(2)), 3);
        // Only the explicit write of 5 sets Updated; neither creation does, not even for the row
        // it found in place.
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyLong WHERE Updated IS NOT "
                                         "NULL")),
            QVariantList {1});
    }

    // One creation takes at most 5000 identifiers. With 5001 it answers -2 before any index row is
    // written; after removeLast() the same list passes. The project has no walls here, so
    // identifiers need not belong to an element.
    void creationLimit()
    {
        WriteDatabase d(0);
        QStringList ids;
        for (int i = 0; i < 5001; ++i)
            ids.append(QStringLiteral("id%1").arg(i));
        QCOMPARE(d.create(QStringLiteral("S"), model::DataTypeString, QString(), ids).code, -2);
        QVERIFY(d.column(QStringLiteral("SELECT Id FROM ObjID_ObjIndex")).isEmpty());
        ids.removeLast();
        QCOMPARE(d.create(QStringLiteral("S"), model::DataTypeString, QString(), ids).code, 1);
        QCOMPARE(
            d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyString")), QVariantList {5000});
    }

    // A failing object-index insert must leave neither index rows nor map entries behind.
    void failedIndexInsertChangesNothing()
    {
        WriteDatabase d;
        // The trigger refuses the second identifier, so an index row for the first may already be
        // in place when the failure comes and has to be taken back.
        d.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ObjID_ObjIndex WHEN "
                              "new.ObjID = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(d.ids().at(1)));
        QCOMPARE(d.create(QStringLiteral("S"), model::DataTypeString, QString(), d.ids()).code, -1);
        QVERIFY(d.column(QStringLiteral("SELECT Id FROM ObjID_ObjIndex")).isEmpty());
        QVERIFY(d.column(QStringLiteral("SELECT Id FROM PropertyString")).isEmpty());
        // The in-memory map must forget the first object as well. An index left there would point
        // to a row that was rolled back, and later values would hang on an index no object owns.
        QCOMPARE(d.model.getObjectIndex(d.ids().at(0)), -1);
        // The creation opened its own transaction, so it must also have ended it on the failing
        // path.
        QVERIFY(!d.model.isInTransaction());
    }

    // Creations in batches of one transaction go on from what the earlier batches wrote; a
    // row written between them by another statement, or a batch undone, is seen by the next.
    void batchesOfOneTransaction_data()
    {
        // The statement in "between" runs after the first batch has used indexes 1 and 2.
        // "indexes" is the content of ObjID_ObjIndex sorted by index, "values" that of
        // PropertyLong in order of insertion.
        QTest::addColumn<QString>("between");
        QTest::addColumn<QVariantList>("indexes");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("nothing between")
            << QString() << QVariantList {1, 2, 3, 4} << QVariantList {0, 0, 0, 0};
        // A row of the index the next object takes: the object keeps it.
        QTest::newRow("a value row above the others") << QStringLiteral(
            "INSERT INTO PropertyLong (ObjIndex, TypeID, lValue) VALUES (3, "
            "%1, 42)") << QVariantList {1, 2, 3, 4} << QVariantList {0, 0, 42, 0};
        // Index 3 now belongs to 'other', so the second batch must move up and give its two
        // objects 4 and 5. This makes five index rows but still four values.
        QTest::newRow("an index row above the others")
            << QStringLiteral("INSERT INTO ObjID_ObjIndex (ObjID, ObjIndex) VALUES ('other', 3)")
            << QVariantList {1, 2, 3, 4, 5} << QVariantList {0, 0, 0, 0};
    }
    void batchesOfOneTransaction()
    {
        QFETCH(QString, between);
        QFETCH(QVariantList, indexes);
        QFETCH(QVariantList, values);
        WriteDatabase d(4);
        const int typeId = d.type(QStringLiteral("L"), model::DataTypeLong);
        // The test holds the transaction, so both creations run inside it and nothing is committed
        // between them.
        QVERIFY(d.model.beginTransaction());
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 0, d.ids(2)).code, 1);
        // The value row statement needs the type id. The index row statement has no place marker,
        // and arg() leaves it as it is.
        if (!between.isEmpty())
            d.exec(between.arg(typeId));
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 0, d.ids().mid(2)).code, 1);
        QVERIFY(d.model.commitTransaction());
        QCOMPARE(d.column(QStringLiteral("SELECT ObjIndex FROM ObjID_ObjIndex ORDER BY ObjIndex")),
            indexes);
        // Sorting by Id shows which rows were added and when. In the case with 42 the foreign row
        // comes third, and the second batch adds only the row of the fourth object.
        QCOMPARE(d.column(QStringLiteral("SELECT lValue FROM PropertyLong ORDER BY Id")), values);
    }

    // A batch whose values are undone inside the transaction keeps its new object indexes; the
    // next batch goes on above them and creates only its own rows.
    void undoneBatchIsNotCountedOn()
    {
        // The first batch gives W0 index 1. The second gives W1 and W2 the indexes 2 and 3, then
        // fails on the value row of 3 and loses that of 2 as well. The third must give W3 index 4
        // and not reuse 2 or 3.
        WriteDatabase d(4);
        QVERIFY(d.model.beginTransaction());
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 0, d.ids(1)).code, 1);
        // A TEMP trigger belongs to the connection that made it; it acts on the model's inserts
        // because exec() uses the model's connection.
        d.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON PropertyLong WHEN "
                              "new.ObjIndex = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 0, d.ids().mid(1, 2)).code, -1);
        d.exec(QStringLiteral("DROP TRIGGER refuse"));
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 0, d.ids().mid(3)).code, 1);
        QVERIFY(d.model.commitTransaction());
        QCOMPARE(d.column(QStringLiteral("SELECT ObjIndex FROM ObjID_ObjIndex ORDER BY ObjIndex")),
            (QVariantList {1, 2, 3, 4}));
        // Indexes 2 and 3 are missing: the failed batch left no value row, not even for the object
        // that was not refused.
        QCOMPARE(d.column(QStringLiteral("SELECT ObjIndex FROM PropertyLong ORDER BY Id")),
            (QVariantList {1, 4}));
        // Every row of either batch has its creation stamp, stored as the driver stores a
        // date-time.
        QCOMPARE(d.column(QStringLiteral("SELECT CreatedBy FROM PropertyLong WHERE Created IS NOT "
                                         "NULL ORDER BY Id")),
            (QVariantList {QStringLiteral("planner"), QStringLiteral("planner")}));
        // Binding a date-time and reading it back shows the text form this driver uses. The
        // milliseconds are part of the sample, so a stamp written without them would differ in
        // length.
        QSqlQuery stamp(d.db());
        QVERIFY(stamp.prepare(QStringLiteral("SELECT ?")));
        stamp.addBindValue(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 12)));
        QVERIFY(stamp.exec() && stamp.next());
        const QString driverForm = stamp.value(0).toString();
        const QString created
            = d.column(QStringLiteral("SELECT Created FROM PropertyLong")).value(0).toString();
        // The times differ, so only the lengths can be compared. Parsing the stamp and printing it
        // again then proves that it is a proper ISO date-time with milliseconds.
        QCOMPARE(created.size(), driverForm.size());
        QCOMPARE(
            QDateTime::fromString(created, Qt::ISODateWithMs).toString(Qt::ISODateWithMs), created);
    }

    // The table is named outright so that the test does not depend on the mapping it checks: float
    // values belong in PropertyDouble and int values in PropertyLong.
    void createOrWrite_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QString>("table");
        QTest::newRow("float") << int(model::DataTypeFloat) << QStringLiteral("PropertyDouble");
        QTest::newRow("int") << int(model::DataTypeInt) << QStringLiteral("PropertyLong");
        QTest::newRow("string") << int(model::DataTypeString) << QStringLiteral("PropertyString");
    }

    void createOrWrite()
    {
        QFETCH(int, datatype);
        QFETCH(QString, table);
        // The first call has to make the type, the index row and the value row for W0 before it
        // writes 3. Later calls find the type in place.
        WriteDatabase d;
        QCOMPARE(d.model
                     .setPropertyValueForIds(d.ids(1), QStringLiteral("N"), datatype,
                         model::DomainGeometry, 3, true, true, QString())
                     .code,
            1);
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QVariantList {1});
        // The type exists now: the missing rows are made and every listed value is written.
        QCOMPARE(d.model
                     .setPropertyValueForIds(d.ids(), QStringLiteral("N"), datatype,
                         model::DomainGeometry, 4, true, true, QString())
                     .code,
            1);
        // The value column is looked up through the datatype the values are kept under, so int is
        // asked for as long and float as double.
        const QString column
            = domainDB::valueTableForDatatype(datatype == model::DataTypeString ? datatype
                    : datatype == model::DataTypeFloat ? int(model::DataTypeDouble)
                                                       : int(model::DataTypeLong))
                  .second;
        // Three stamped rows mean that the rows just made for W1 and W2 were also written, not
        // merely created with a default.
        const QVariantList values = d.column(
            QStringLiteral("SELECT %1 FROM %2 WHERE Updated IS NOT NULL").arg(column, table));
        QCOMPARE(values.size(), 3);
        for (const QVariant& v : values)
            QCOMPARE(v.toInt(), 4);
        // The type was made for DomainGeometry alone. Asked for with a wider mask and with the
        // first flag off, the call answers -4, as a write to an unknown type does.
        QCOMPARE(d.model
                     .setPropertyValueForIds(d.ids(), QStringLiteral("N"), datatype,
                         model::DomainGeometry | model::DomainTypes, 4, false, true, QString())
                     .code,
            -4);
        // Rewriting names the type as the caller knows it; nothing asks the user.
        testSupport::ScopedPrompts prompts;
        QCOMPARE(d.model.setPropertyValueForObjectIds(d.ids(), QStringLiteral("N"), datatype, 5),
            1);
        QVERIFY(prompts.askedTitles().isEmpty());
        for (const QVariant& v : d.column(QStringLiteral("SELECT %1 FROM %2").arg(column, table)))
            QCOMPARE(v.toInt(), 5);
    }

    // A type made for xs:int or xs:float is kept under the datatype whose table holds its
    // values, so that filling, writing and deleting them reach that table.
    void typesOfIntAndFloatHoldTheirValues_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("table");
        QTest::newRow("int") << int(model::DataTypeInt) << "xs:long" << "PropertyLong";
        QTest::newRow("float") << int(model::DataTypeFloat) << "xs:double" << "PropertyDouble";
    }
    void typesOfIntAndFloatHoldTheirValues()
    {
        QFETCH(int, datatype);
        QFETCH(QString, stored);
        QFETCH(QString, table);
        WriteDatabase d;
        basic::ErrorCode made;
        d.model.createPropertyType(
            made, QStringLiteral("N"), datatype, QString(), model::DomainGeometry, true);
        QCOMPARE(made.code, 1);
        // The table holds the name of the wider datatype although the type was asked for as int or
        // float. The calls below still name the narrow one and must find it.
        QCOMPARE(d.column(QStringLiteral("SELECT Datatype FROM PropertyTypes WHERE Name = 'N'")),
            QVariantList {stored});
        QCOMPARE(d.create(QStringLiteral("N"), datatype, 2, d.ids()).code, 1);
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QVariantList {3});
        QCOMPARE(d.model.setPropertyValueForObjectIds(d.ids(), QStringLiteral("N"), datatype, 5),
            1);
        // Going from the stored name back to a datatype gives the same table and column the model
        // uses for the values.
        const QString column
            = domainDB::valueTableForDatatype(model::stringToDataType(stored)).second;
        QCOMPARE(
            d.column(
                QStringLiteral("SELECT %1 FROM %2 WHERE Updated IS NOT NULL").arg(column, table)),
            (QVariantList {5, 5, 5}));
        // A value set through the provider under the type's own datatype reaches the same row,
        // so that the property never holds a second value in the model's own store.
        QCOMPARE(d.model.setPropertyValue(d.ids(1).first(), QStringLiteral("N"), datatype, 99),
            int(model::IPropertyProvider::ValueSet));
        // W0 was first in the list given to create(), so it owns the lowest index, and its row
        // must hold the 99. The second placeholder occurs twice and is filled with the table name
        // both times.
        QCOMPARE(d.column(QStringLiteral("SELECT %1 FROM %2 WHERE ObjIndex = (SELECT MIN(ObjIndex) "
                                         "FROM %2)")
                              .arg(column, table)),
            QVariantList {99});
        // This call answers 0 for success, unlike the writes, which answer 1.
        QCOMPARE(d.model.deletePropertyValues(QStringLiteral("N"), datatype, d.elements.mid(0, 1)),
            0);
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QVariantList {2});
    }

    // Long values keep their 64 bits; a text that is no number is refused, not stored as 0.
    void longValuesKeepTheirBits_data()
    {
        // For refused inputs "stored" is the 7 written beforehand. 3000000000 is above 2147483647,
        // the largest signed 32-bit value, so a detour through int would damage it.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("code");
        QTest::addColumn<qlonglong>("stored");
        QTest::newRow("beyond 32 bits") << QVariant(qlonglong(3000000000)) << 1 << 3000000000LL;
        QTest::newRow("beyond 32 bits twice") << QVariant(5000000000.0) << 1 << 5000000000LL;
        QTest::newRow("negative text")
            << QVariant(QStringLiteral("-5000000000")) << 1 << -5000000000LL;
        // Fractions are rounded to the nearest whole number, not cut off: 2.6 becomes 3.
        QTest::newRow("fraction") << QVariant(QStringLiteral("2.6")) << 1 << 3LL;
        QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << -1 << 7LL;
        QTest::newRow("beyond 64 bits") << QVariant(QStringLiteral("1e30")) << -1 << 7LL;
    }
    void longValuesKeepTheirBits()
    {
        QFETCH(QVariant, value);
        QFETCH(int, code);
        QFETCH(qlonglong, stored);
        WriteDatabase d(1);
        // A new long row holds 0 whatever the default, so the 7 is written by a second call.
        // Starting from 7 tells a refused write, which leaves 7, from a bad text stored as 0.
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 7, d.ids()).code, 1);
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     d.ids(), QStringLiteral("L"), model::DataTypeLong, 7),
            1);
        QCOMPARE(d.model
                     .setPropertyValueForIds(d.ids(), QStringLiteral("L"), model::DataTypeLong,
                         model::DomainGeometry, value, false, true, QString())
                     .code,
            code);
        QCOMPARE(d.column(QStringLiteral("SELECT lValue FROM PropertyLong")).value(0).toLongLong(),
            stored);
    }

    // A value of a datatype without a value table is refused before its type is made.
    void refusedWriteMakesNoType()
    {
        WriteDatabase d;
        QVERIFY(d.model
                    .setPropertyValueForIds(d.ids(), QStringLiteral("Tag"), model::DataTypeID,
                        model::DomainGeometry, QStringLiteral("x"), true, true, QString())
                    .code
            < 0);
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyTypes WHERE Name = 'Tag'")),
            QVariantList {0});
    }

    // A failing insert of a deletion record keeps the value: check-in must learn of every
    // deletion. The failure is answered as one.
    void failedDeletionRecordKeepsValue()
    {
        WriteDatabase d;
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 0, d.ids()).code, 1);
        // Index 2 is the second of three objects, so the record for the first may already be
        // written when the insert fails. Both tables must still end as they began, with three
        // values and no record.
        d.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PropertyLongDel WHEN "
                              "new.ObjIndex = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QCOMPARE(
            d.model.deletePropertyValues(QStringLiteral("L"), model::DataTypeLong, d.elements), -2);
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyLong")), QVariantList {3});
        QCOMPARE(
            d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyLongDel")), QVariantList {0});
        QVERIFY(!d.model.isInTransaction());

        // Inside a caller's transaction only this deletion is undone.
        QVERIFY(d.model.beginTransaction());
        // This write precedes the failing deletion in the same transaction. The 8 read after the
        // commit shows that the deletion undoes its own steps and no more; a rollback of the whole
        // transaction would have lost it.
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     d.ids(1), QStringLiteral("L"), model::DataTypeLong, 8),
            1);
        d.model.deletePropertyValues(QStringLiteral("L"), model::DataTypeLong, d.elements);
        QVERIFY(d.model.commitTransaction());
        QCOMPARE(d.column(QStringLiteral("SELECT lValue FROM PropertyLong ORDER BY ObjIndex")),
            (QVariantList {8, 0, 0}));

        // Without the trigger the same call removes two of the three values and leaves one record
        // for each.
        d.exec(QStringLiteral("DROP TRIGGER refuse"));
        d.model.deletePropertyValues(
            QStringLiteral("L"), model::DataTypeLong, d.elements.mid(0, 2));
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyLong")), QVariantList {1});
        // Deletion records carry the name of the user of the operating environment from
        // basic::currentUserName(), not the project user that is written as CreatedBy.
        QCOMPARE(d.column(QStringLiteral("SELECT DeletedBy FROM PropertyLongDel")),
            (QVariantList {basic::currentUserName(), basic::currentUserName()}));
    }

    // One identifier listed twice: one index row and one value row, and the value is the one
    // found again through a fresh object-index map (as after reopening).
    void identifierListedTwiceIsWrittenOnce()
    {
        WriteDatabase d;
        // The repeated identifier stands at the end, with another between, so comparing neighbours
        // alone would not notice it.
        const QStringList ids {d.ids().at(0), d.ids().at(1), d.ids().at(0)};
        QCOMPARE(d.model
                     .setPropertyValueForIds(ids, QStringLiteral("S"), model::DataTypeString,
                         model::DomainGeometry, QStringLiteral("v"), true, true, QString())
                     .code,
            1);
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM ObjID_ObjIndex WHERE ObjID = '%1'")
                              .arg(ids.at(0))),
            QVariantList {1});
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyString")), QVariantList {2});
        // The second write must land on the row the first one made, so that "w" replaces "v".
        QCOMPARE(d.model
                     .setPropertyValueForIds(ids, QStringLiteral("S"), model::DataTypeString,
                         model::DomainGeometry, QStringLiteral("w"), true, true, QString())
                     .code,
            1);
        // A second model on the same file starts with an object-index map of its own, filled from
        // the table alone. If W0 had two index rows, the map could settle on the one without the
        // written value.
        DataBaseModel reopened {&d.global};
        basic::ErrorCode opened;
        reopened.openDB(opened, d.model.getConnectionData(), false);
        QVERIFY(opened.succeeded());
        reopened.loadObjectIndexMap();
        const int index = reopened.getObjectIndex(ids.at(0));
        QCOMPARE(
            d.column(
                QStringLiteral("SELECT sValue FROM PropertyString WHERE ObjIndex = %1").arg(index)),
            QVariantList {QStringLiteral("w")});
    }

    // Duplicate rows of older versions: the map and the single look-up agree on the lowest index.
    void duplicateIndexRowsResolveToTheLowest()
    {
        WriteDatabase d;
        // The higher index is inserted first, and the Id values follow the indexes, so the result
        // must be the lowest one and not simply the row that was inserted first.
        d.exec(
            QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (7, 'X', 7), "
                           "(4, 'X', 4)"));
        // The rows came in by SQL, so this answer is looked up in the table. The second model
        // below gets its answer from the map it loads.
        QCOMPARE(d.model.getObjectIndex(QStringLiteral("X")), 4);
        DataBaseModel other {&d.global};
        basic::ErrorCode opened;
        other.openDB(opened, d.model.getConnectionData(), false);
        other.loadObjectIndexMap();
        QCOMPARE(other.getObjectIndex(QStringLiteral("X")), 4);
    }

    // With creation allowed, the value has to be checked before anything is made. Month 13 is
    // refused with -1 and must leave no type, value row or object index behind.
    void valueItsTypeCannotHoldCreatesNothing()
    {
        WriteDatabase d;
        QCOMPARE(d.model
                     .setPropertyValueForIds(d.ids(), QStringLiteral("D"), model::DataTypeDate,
                         model::DomainGeometry, QStringLiteral("2024-13-01"), true, true, QString())
                     .code,
            -1);
        QVERIFY(
            d.column(QStringLiteral("SELECT Id FROM PropertyTypes WHERE Name = 'D'")).isEmpty());
        QVERIFY(d.column(QStringLiteral("SELECT Id FROM PropertyDate")).isEmpty());
        QVERIFY(d.column(QStringLiteral("SELECT Id FROM ObjID_ObjIndex")).isEmpty());
    }

    // A locked type keeps its values, whether deleted directly or through the provider's
    // write of an empty text.
    void lockedTypeKeepsItsValues()
    {
        WriteDatabase d;
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 0, d.ids()).code, 1);
        const int typeId = d.model.getPropertyTypeId(
            model::PropertyTypeKey(QStringLiteral("L"), model::DataTypeLong));
        // Locked after the values were made, since a locked type would refuse the creation too.
        // The type list is then refreshed so that the model knows of the lock.
        d.exec(QStringLiteral("UPDATE PropertyTypes SET LockedBy = 'someone' WHERE Id = %1")
                   .arg(typeId));
        d.model.propertyTypeModel()->updateFromDataBase(false);
        QCOMPARE(
            d.model.deletePropertyValues(QStringLiteral("L"), model::DataTypeLong, d.elements), -3);
        // Setting an empty text through the provider is a way of deleting the value, so it has to
        // respect the lock as deletePropertyValues does. The counts below cover both ways.
        d.model.setPropertyValue(
            d.ids().at(1), QStringLiteral("L"), model::DataTypeLong, QString());
        QCOMPARE(d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyLong")), QVariantList {3});
        QCOMPARE(
            d.column(QStringLiteral("SELECT COUNT(*) FROM PropertyLongDel")), QVariantList {0});
    }

    // Only writes count as updates: freshly created rows have no Updated stamp, so the first query
    // finds nothing and the one after the write finds W0.
    void objectsUpdatedSince()
    {
        WriteDatabase d;
        QCOMPARE(d.create(QStringLiteral("S"), model::DataTypeString, QString(), d.ids()).code, 1);
        // One second back, so that the write below falls clearly after it even if clock and stamp
        // differ in precision.
        const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        const QList<model::PropertyTypeKey> keys {
            model::PropertyTypeKey(QStringLiteral("S"), model::DataTypeString)};
        QSet<model::Element*> found;
        QCOMPARE(d.model.getObjectsUpdatedSince(keys, since, found), 0);
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     d.ids(1), QStringLiteral("S"), model::DataTypeString, QStringLiteral("x")),
            1);
        QCOMPARE(d.model.getObjectsUpdatedSince(keys, since, found), 1);
        QVERIFY(found.contains(d.elements.at(0)));
        // A limit about a minute ahead of the write excludes it, which shows that the time is
        // really compared.
        QCOMPARE(d.model.getObjectsUpdatedSince(keys, since.addSecs(60), found), 0);
    }

    // A value table that refuses the delete: the type deletion reports the failure.
    void typeDeletionReportsFailedStatement()
    {
        // Has to exist before the deletion, which puts a question to the user; the object answers
        // it and keeps title and text for the checks.
        testSupport::ScopedPrompts prompts;
        WriteDatabase d;
        QCOMPARE(d.create(QStringLiteral("L"), model::DataTypeLong, 0, d.ids()).code, 1);
        QCOMPARE(d.create(QStringLiteral("S"), model::DataTypeString, 0, d.ids()).code, 1);
        d.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON PropertyLong BEGIN SELECT "
                              "RAISE(ABORT, 'refused'); END"));
        int deleted = 0;
        const basic::ErrorCode result = d.model.deletePropertyTypes(
            {model::PropertyTypeKey(QStringLiteral("L"), model::DataTypeLong),
                model::PropertyTypeKey(QStringLiteral("S"), model::DataTypeString)},
            deleted);
        // One failing type makes the whole call answer -1, although the other type's values were
        // deleted.
        QCOMPARE(result.code, -1);
        // The three values of S. None of L can go while the trigger stands.
        QCOMPARE(deleted, 3);
        // A single question covers both types, and the text raised by the trigger must reach the
        // user in it.
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Delete Property Types")});
        QVERIFY(prompts.askedTexts().first().contains(QStringLiteral("refused")));

        d.exec(QStringLiteral("DROP TRIGGER refuse"));
        QCOMPARE(
            d.model
                .deletePropertyTypes(
                    {model::PropertyTypeKey(QStringLiteral("L"), model::DataTypeLong)}, deleted)
                .code,
            1);
    }

    // An object in the way of a missing table makes the upgrade fail, and it says so.
    void schemaUpgradeReportsFailedStatement()
    {
        WriteDatabase d;
        basic::ErrorCode result;
        QSqlDatabase db = d.db();
        // On a database that is up to date the upgrade has nothing to mend and succeeds. This
        // shows that the later -1 comes from the view alone.
        d.model.updateTableStructure(result, db, nullptr);
        QCOMPARE(result.code, 1);
        // SQLite keeps tables and views in one namespace, so while a view has this name the
        // missing table cannot be made.
        d.exec(QStringLiteral("DROP TABLE PropertyURI"));
        d.exec(QStringLiteral("CREATE VIEW PropertyURI AS SELECT 1 AS Id"));
        d.model.updateTableStructure(result, db, nullptr);
        QCOMPARE(result.code, -1);
        QVERIFY2(result.text.contains(QStringLiteral("PropertyURI")), qPrintable(result.text));
    }

    // The report is made for 1 to 25 selected elements. 25 and 26 stand on either side of the
    // limit, and 0 has a message of its own.
    void historyReportLimits_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("report");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("25") << 25 << true;
        QTest::newRow("26") << 26 << false;
    }

    void historyReportLimits()
    {
        QFETCH(int, selected);
        QFETCH(bool, report);
        WriteDatabase d(26);
        // The type exists but no object has a value, so the row with 25 also shows that a table is
        // returned when there is nothing to list.
        d.type(QStringLiteral("P"), model::DataTypeString);
        for (int i = 0; i < selected; ++i)
            d.project.setSelected(d.elements.at(i), true);
        const QString html = d.model.getPropertyHistoryHtml();
        if (report)
            QVERIFY(html.startsWith(QStringLiteral("<table")));
        else
            QCOMPARE(html,
                selected == 0 ? QStringLiteral("No elements selected.")
                              : QStringLiteral("More than 25 elements selected."));
    }

    void historyReport()
    {
        WriteDatabase d;
        QCOMPARE(
            d.create(QStringLiteral("S"), model::DataTypeString, QStringLiteral("a"), d.ids()).code,
            1);
        d.project.setSelected(d.elements.at(0), true);
        d.project.setSelected(d.elements.at(1), true);
        // Before any history exists the report has three rows: the heading and one for each
        // selected wall.
        const QString header = d.model.getPropertyHistoryHtml();
        QCOMPARE(header.count(QStringLiteral("<tr")), 3);

        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     d.ids(1), QStringLiteral("S"), model::DataTypeString, QStringLiteral("now")),
            1);
        // History rows refer to a value by the Id of its row, so the Id of W0's value is needed
        // for the entries made by hand below.
        const QVariant recId = d.column(QStringLiteral("SELECT Id FROM PropertyString WHERE "
                                                       "sValue = 'now'"))
                                   .value(0);
        // Clears whatever the write above may have left, so that the report shows only the entries
        // inserted here, with their fixed dates and users.
        d.exec(QStringLiteral("DELETE FROM PropertyHistory"));
        d.exec(QStringLiteral("INSERT INTO PropertyHistory (RecId, sValue, Updated, UpdatedBy) "
                              "VALUES (%1, 'older', '2020-01-01T00:00:00', 'u1'), (%1, 'newer', "
                              "'2021-01-01T00:00:00', 'u2'), (%1, NULL, '2022-01-01T00:00:00', "
                              "'u3')")
                   .arg(recId.toInt()));
        d.model.deletePropertyValues(
            QStringLiteral("S"), model::DataTypeString, {d.elements.at(1)});
        // The value row of W1 is gone, but its deletion record keeps a RecIndex, by which the
        // report still finds the history of the deleted value.
        const QVariant deletedId
            = d.column(QStringLiteral("SELECT RecIndex FROM PropertyStringDel")).value(0);
        d.exec(QStringLiteral("INSERT INTO PropertyHistory (RecId, sValue, Updated, UpdatedBy) "
                              "VALUES (%1, NULL, '2023-01-01T00:00:00', 'u4')")
                   .arg(deletedId.toInt()));

        const QString html = d.model.getPropertyHistoryHtml();
        QVERIFY(html.endsWith(QStringLiteral("</table>")));
        QVERIFY(html.contains(
            QStringLiteral("<td>W0</td><td><b>S</b> [xs:string]</td><td><b>now</b>")));
        // The older entry was inserted first, so finding it second shows that the report sorts by
        // time, latest first, and not by insertion.
        const int newer = html.indexOf(QStringLiteral("<td>newer</td>"));
        const int older = html.indexOf(QStringLiteral("<td>older</td>"));
        QVERIFY(newer > 0 && older > newer);
        QVERIFY(html.contains(QStringLiteral("<td>2021-01-01T00:00:00</td><td>u2</td>")));
        // A null old value shows for a deleted value only.
        QVERIFY(!html.contains(QStringLiteral("u3")));
        // The same kind of NULL entry that is left out for W0 does appear for W1, with an empty
        // value cell, because W1's value was deleted.
        QVERIFY(html.contains(
            QStringLiteral("<td></td><td/><td/><td>2023-01-01T00:00:00</td><td>u4</td>")));
        QVERIFY(html.contains(
            QStringLiteral("<td>W1</td><td><b>S</b> [xs:string]</td><td>- <font "
                           "color=\"#f00\">deleted</font> -</td><td></td><td></td>")));
        // W2 has a value too but was not selected.
        QVERIFY(!html.contains(QStringLiteral("W2")));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output must be included below,
// after the class is complete.
VELMAR_TEST(TestPropertyWrite)
#include "tst_propertywrite.moc"
