/*
 * Tests the property table model of a database against a real SQLite file, from reading the values
 * of selected elements to editing, sorting and deleting them. A fixture builds a small element
 * tree, writes types and values straight into the database by SQL, then selects elements and asks
 * the model to update itself. The tests read the resulting rows through the item model interface
 * or from the records behind it, and check writes by querying the tables again. Values entered by
 * SQL reach the table through the next update, so entering, selecting and updating follow in that
 * order. Result code 1 stands for success.
 */
#include <domainDB/databasemodel.h>
#include <domainDB/valuetables.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using domainDB::DataBaseModel;
using domainDB::DataBasePropertyRecord;
using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;

namespace {

// A building with a storey holding two walls and a door, and a property database on a new
// SQLite file in which the test enters types, object indexes and values. The table is watched
// by a model tester throughout.
struct TableDatabase
{
    TableDatabase()
    {
        global.addProject(&project);
        // The model writes this name as author of edits and deletions. It differs from "bob", the
        // default author in value(), so a test can tell what the model wrote from what the fixture
        // entered.
        global.projectUser = QStringLiteral("ann");
        tree = project.createModel(QStringLiteral("M"));
        building = tree->addContainer(QStringLiteral("B"));
        storey = tree->addContainer(QStringLiteral("S"), building);
        wall1 = tree->addElement(QStringLiteral("W1"), storey);
        wall2 = tree->addElement(QStringLiteral("W2"), storey);
        door = tree->addElement(QStringLiteral("D"), storey);
        db::ConnectionData connection;
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        connection.FileName = folder.filePath(QStringLiteral("p.db"));
        model.openDB(result, connection, false);
        // A failed check inside a helper marks the running test as failed and leaves just that
        // helper; the test body itself goes on. The same holds for the checks in exec().
        QCOMPARE(result.code, 1);
        int next = 1;
        // The casts give the braced list one element type, without which the loop would not
        // compile. Indexes follow the list order: building 1, storey 2, wall1 3, wall2 4 and door
        // 5. value() and stored() need these entries, because the value tables refer to objects by
        // index and not by id.
        for (model::Element* node : {static_cast<model::Element*>(building),
                 static_cast<model::Element*>(storey), static_cast<model::Element*>(wall1),
                 static_cast<model::Element*>(wall2), static_cast<model::Element*>(door)})
            index(node->getID(), next++);
    }

    // Creates the type through the model and then looks up its id, since the creation call reports
    // only an error code. Name and datatype together form the key, so the same name may be used
    // with another datatype. Each type gets the geometry domain, which the display and sort tests
    // count on.
    int type(const QString& name, int datatype, const QString& unit = QString())
    {
        basic::ErrorCode created;
        model.createPropertyType(created, name, datatype, unit, model::DomainGeometry, true);
        return model.getPropertyTypeId(model::PropertyTypeKey(name, datatype));
    }

    void index(const QString& objectId, int objectIndex)
    {
        exec(QStringLiteral("INSERT INTO ObjID_ObjIndex (ObjID, ObjIndex) VALUES (?, ?)"),
            {objectId, objectIndex});
    }

    int indexOf(model::Element* node) { return model.getObjectIndex(node->getID()); }

    // Enters a value row behind the model's back, so the table does not show it before the next
    // update. Creation and last update get the same user and time, which lets a later edit be
    // recognised by its changed update fields.
    void value(model::Element* node, int typeId, int datatype, const QVariant& value,
        const QString& user = QStringLiteral("bob"),
        const QDateTime& created = QDateTime(QDate(2020, 3, 4), QTime(5, 6)))
    {
        // The datatype decides both the table (first) and the name of its value column (second).
        // These are put into the statement as text because SQL placeholders can stand for values
        // but not for table or column names.
        const QPair<QString, QString> table = domainDB::valueTableForDatatype(datatype);
        exec(QStringLiteral("INSERT INTO %1 (ObjIndex, TypeID, %2, Created, CreatedBy, Updated, "
                            "UpdatedBy) VALUES (?, ?, ?, ?, ?, ?, ?)")
                 .arg(table.first, table.second),
            {indexOf(node), typeId, value, created, user, created, user});
    }

    // The values are bound by position, so their order in the list must match the question marks
    // in the statement.
    void exec(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery query(db());
        QVERIFY(query.prepare(statement));
        for (const QVariant& value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // Reads the value from the database and not from the model. The query filters by object but
    // not by type, so it suits tests in which an object has one value per value table. A missing
    // row gives the text "<no row>", which keeps it apart from a row whose value is null.
    QVariant stored(int datatype, model::Element* node)
    {
        const QPair<QString, QString> table = domainDB::valueTableForDatatype(datatype);
        QSqlQuery query(db());
        query.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE ObjIndex = ?").arg(table.second, table.first));
        query.addBindValue(indexOf(node));
        if (!query.exec() || !query.next())
            return QStringLiteral("<no row>");
        return query.value(0);
    }

    // Uses the model's own connection by its name, so the helpers work on the same database
    // session as the model. The false argument keeps Qt from reopening a connection that has been
    // closed.
    QSqlDatabase db() const
    {
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    }

    // Adds to the selection and does not clear it first; elements selected earlier stay selected.
    void select(const QList<model::Element*>& nodes)
    {
        for (model::Element* node : nodes)
            node->setSelected(true);
    }

    int update()
    {
        const basic::ErrorCode code = model.updatePropertyList();
        return code.code;
    }

    // The row of the named property; -1 when there is none.
    int row(const QString& name) const
    {
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.data(model.index(i, 0)).toString() == name)
                return i;
        return -1;
    }

    QVariant cell(const QString& name, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row(name), column), role);
    }

    // The order of these members matters. The project needs the global project, the model needs it
    // too, and the tester needs the model. Members are destroyed in reverse, so the tester goes
    // before the model it watches, and the model goes before the folder that holds its database
    // file.
    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    modelTestSupport::TestProject project {&global};
    modelTestSupport::TestModel* tree = nullptr;
    TestContainer* building = nullptr;
    TestContainer* storey = nullptr;
    TestElement* wall1 = nullptr;
    TestElement* wall2 = nullptr;
    TestElement* door = nullptr;
    DataBaseModel model {&global};
    // Checks the model's signals and indexes on each change and reports a breach as a failure of
    // the running test, so even tests that look only at values also cover the item model rules.
    QAbstractItemModelTester tester {
        &model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    basic::ErrorCode result;
};

// Grey is the text colour expected for rows that are not common to the whole selection, including
// inherited ones; PaleGrey is the background expected for such a partial row.
const QColor Grey(150, 150, 150);
const QColor PaleGrey(250, 250, 250);

} // namespace

// Each test builds its own TableDatabase, so no rows or selection carry over. Functions ending in
// _data supply the rows for the test of the same name, which runs once per row.
class TestPropertyTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, not just around each function.
    // Property types can be looked up through a static function, so state shared by the whole
    // process has to be reset between runs.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void mergesTheSelection_data()
    {
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<QString>("secondUser");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("user");
        QTest::newRow("same") << QVariant(QStringLiteral("Oak")) << QStringLiteral("bob")
                              << QStringLiteral("Oak") << QStringLiteral("bob");
        // When the walls disagree, "..." replaces both the value and the user.
        QTest::newRow("different") << QVariant(QStringLiteral("Ash")) << QStringLiteral("eve")
                                   << QStringLiteral("...") << QStringLiteral("...");
    }

    void mergesTheSelection()
    {
        QFETCH(QVariant, second);
        QFETCH(QString, secondUser);
        QFETCH(QString, value);
        QFETCH(QString, user);
        TableDatabase d;
        const int material = d.type(QStringLiteral("Material"), model::DataTypeString);
        d.value(d.wall1, material, model::DataTypeString, QStringLiteral("Oak"));
        // The date must differ along with the value and user: "Ash" gives wall2 the year 2021
        // against 2020 for wall1, so the merged creation date has to become null. With "Oak" both
        // dates are equal and the date is kept.
        const bool differ = second.toString() != QLatin1String("Oak");
        d.value(d.wall2, material, model::DataTypeString, second, secondUser,
            QDateTime(QDate(differ ? 2021 : 2020, 3, 4), QTime(5, 6)));
        d.select({d.wall1, d.wall2});
        // The spies are created after the selection is made, so they count only what the update
        // itself emits.
        QSignalSpy started(&d.model, &DataBaseModel::sigUpdateStarted);
        QSignalSpy locks(&d.model, &DataBaseModel::sigChangeLock);
        QCOMPARE(d.update(), 1);
        QCOMPARE(started.count(), 1);
        QCOMPARE(locks.count(), 1);
        // The argument tells whether the table is locked; a finished update reports it as
        // unlocked.
        QCOMPARE(locks.at(0).at(0).toBool(), false);
        QVERIFY(!d.model.isUpdateRunning());

        QCOMPARE(d.model.rowCount(), 1);
        const DataBasePropertyRecord row = d.model.items().at(0);
        // Both selected walls have their own value, which makes the row common, and valueRows
        // holds one entry for each of them even when their values are equal.
        QVERIFY(row.isCommon);
        QCOMPARE(row.valueRows.size(), 2);
        QCOMPARE(d.cell(QStringLiteral("Material"), 2).toString(), value);
        QCOMPARE(row.createdBy, user);
        QCOMPARE(row.created.isNull(), value == QLatin1String("..."));
        const QString tip = d.cell(QStringLiteral("Material"), 0, Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(QStringLiteral("<tr><td>#Objects</td><td>2</td></tr>")));
        // The cell is left without its closing tags, so this matches the start of the user cell
        // for "bob" as well as for "...".
        QVERIFY(tip.contains(QStringLiteral("<tr><td>Created by</td><td>") + user));
        QVERIFY(tip.contains(QStringLiteral("<tr><td>Data type</td><td>xs:string</td></tr>")));
        QCOMPARE(tip.contains(QStringLiteral("<tr><td>Created</td><td></td></tr>")),
            value == QLatin1String("..."));
        // An invalid variant means that the model sets no text colour, so a common row is drawn in
        // the view's default colour.
        QVERIFY(!d.cell(QStringLiteral("Material"), 0, Qt::ForegroundRole).isValid());
        QVERIFY(d.model.flags(d.model.index(0, 2)) & Qt::ItemIsEditable);
    }

    void partialRowsAreGreyAndLast()
    {
        TableDatabase d;
        const int colour = d.type(QStringLiteral("Colour"), model::DataTypeString);
        const int width = d.type(QStringLiteral("Width"), model::DataTypeDouble);
        d.value(d.wall1, colour, model::DataTypeString, QStringLiteral("red"));
        d.value(d.wall1, width, model::DataTypeDouble, 0.3);
        d.value(d.wall2, width, model::DataTypeDouble, 0.3);
        d.select({d.wall1, d.wall2});
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.model.rowCount(), 2);
        // Width comes first because both walls have it, while Colour belongs to wall1 alone.
        // Neither the order of creation nor the alphabet would give this result, as both put
        // Colour first.
        QCOMPARE(d.row(QStringLiteral("Width")), 0);
        QCOMPARE(d.row(QStringLiteral("Colour")), 1);
        QCOMPARE(d.cell(QStringLiteral("Colour"), 3, Qt::ForegroundRole).value<QColor>(), Grey);
        QCOMPARE(d.cell(QStringLiteral("Colour"), 0, Qt::BackgroundRole).value<QColor>(), PaleGrey);
        // A value can be edited only in a row common to the selection. In the common Width row the
        // display name in column 1 is editable, but the unit in column 3 is not.
        QVERIFY(!(d.model.flags(d.model.index(1, 2)) & Qt::ItemIsEditable));
        QVERIFY(d.model.flags(d.model.index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(d.model.flags(d.model.index(0, 3)) & Qt::ItemIsEditable));
    }

    // Deleting a row deletes the values it shows, each with its deletion record; the container's
    // value that an own value hid shows again. Rows of locked types are left alone.
    void deletesTheChosenRows()
    {
        // Declared before the fixture so that it outlives the model, which is given a pointer to
        // it further down.
        testSupport::RecordingProgress progress;
        TableDatabase d;
        const int count = d.type(QStringLiteral("Count"), model::DataTypeLong);
        const int colour = d.type(QStringLiteral("Colour"), model::DataTypeString);
        d.value(d.storey, count, model::DataTypeLong, 7);
        d.value(d.wall1, count, model::DataTypeLong, 5);
        d.value(d.wall2, count, model::DataTypeLong, 5);
        d.value(d.wall1, colour, model::DataTypeString, QStringLiteral("red"));
        // The lock is set by SQL in the name of another user and has to be in place before the
        // update that shows the row.
        d.exec(QStringLiteral("UPDATE PropertyTypes SET LockedBy = 'eve' WHERE Id = ?"), {colour});
        d.select({d.wall1, d.wall2});
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.model.rowCount(), 2);

        // The Count row is passed twice, through two of its columns, as a view does when several
        // cells of a row are selected. It must still be deleted once: the two walls give exactly
        // two deletion records below.
        d.model.deleteProperties({d.model.index(d.row(QStringLiteral("Count")), 0),
            d.model.index(d.row(QStringLiteral("Count")), 2),
            d.model.index(d.row(QStringLiteral("Colour")), 0)});
        QCOMPARE(d.stored(model::DataTypeLong, d.wall1).toString(), QStringLiteral("<no row>"));
        QCOMPARE(d.stored(model::DataTypeLong, d.wall2).toString(), QStringLiteral("<no row>"));
        QCOMPARE(d.stored(model::DataTypeLong, d.storey).toString(), QStringLiteral("7"));
        QCOMPARE(d.stored(model::DataTypeString, d.wall1).toString(), QStringLiteral("red"));
        QSqlQuery deleted(d.db());
        QVERIFY(deleted.exec(QStringLiteral("SELECT COUNT(*), MIN(DeletedBy) FROM ")
            + domainDB::valueTableForDatatype(model::DataTypeLong).first + QStringLiteral("Del")));
        QVERIFY(deleted.next());
        QCOMPARE(deleted.value(0).toInt(), 2);
        QCOMPARE(deleted.value(1).toString(), QStringLiteral("ann"));
        // The table is already refreshed without another update call. Count remains as a row
        // because the walls now inherit 7 from the storey, and the locked Colour row is untouched.
        QCOMPARE(d.model.rowCount(), 2);
        QCOMPARE(d.cell(QStringLiteral("Count"), 2).toString(), QStringLiteral("7"));

        const QModelIndex colourRow = d.model.index(d.row(QStringLiteral("Colour")), 0);
        d.model.setProgress(&progress);
        d.model.deleteProperties({colourRow});
        // With only a locked row chosen nothing is left to delete, and this is reported as a
        // message through the progress object.
        QVERIFY(progress.messages.contains(QStringLiteral("No properties to be deleted.")));
    }

    void containerValues_data()
    {
        QTest::addColumn<bool>("selectBoth");
        QTest::addColumn<bool>("ownValue");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("objects");
        // The storey has 7 and the building 9, and the nearer container wins. The object count is
        // the number of value rows behind the table row, not of selected elements, so two walls
        // sharing the storey's value still give 1.
        QTest::newRow("inherited by one") << false << false << QStringLiteral("7") << 1;
        QTest::newRow("inherited by two") << true << false << QStringLiteral("7") << 1;
        // One own value is enough to hide the container's value for the whole row: wall2 has 5,
        // wall1 has nothing of its own, and the table shows 5 from one object instead of a mix of
        // 5 and 7.
        QTest::newRow("own value hides the container") << true << true << QStringLiteral("5") << 1;
    }

    void containerValues()
    {
        QFETCH(bool, selectBoth);
        QFETCH(bool, ownValue);
        QFETCH(QString, expected);
        QFETCH(int, objects);
        TableDatabase d;
        const int count = d.type(QStringLiteral("Count"), model::DataTypeLong);
        d.value(d.storey, count, model::DataTypeLong, 7);
        d.value(d.building, count, model::DataTypeLong, 9);
        if (ownValue)
            d.value(d.wall2, count, model::DataTypeLong, 5);
        d.select(selectBoth ? QList<model::Element*> {d.wall1, d.wall2}
                            : QList<model::Element*> {d.wall1});
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.model.rowCount(), 1);
        QCOMPARE(d.cell(QStringLiteral("Count"), 2).toString(), expected);
        QCOMPARE(d.model.items().at(0).valueRows.size(), objects);
        // An inherited value does not make a row common, even if it reaches every selected
        // element, so the row stays grey.
        QVERIFY(!d.model.items().at(0).isCommon);
        QCOMPARE(d.cell(QStringLiteral("Count"), 1, Qt::ForegroundRole).value<QColor>(), Grey);
    }

    void followsTheSelection_data()
    {
        QTest::addColumn<bool>("immediate");
        QTest::newRow("immediate update") << true;
        QTest::newRow("table locked") << false;
    }

    void followsTheSelection()
    {
        QFETCH(bool, immediate);
        TableDatabase d;
        const int colour = d.type(QStringLiteral("Colour"), model::DataTypeString);
        d.value(d.wall1, colour, model::DataTypeString, QStringLiteral("red"));
        d.select({d.wall1});
        d.model.setImmediateUpdate(immediate);
        QSignalSpy locks(&d.model, &DataBaseModel::sigChangeLock);
        d.model.updateFromDB();
        // Without immediate update the call reads no rows and only announces the lock: the signal
        // carries true and the table stays empty. With it, the one row appears and the signal
        // carries false.
        QCOMPARE(d.model.rowCount(), immediate ? 1 : 0);
        QCOMPARE(locks.count(), 1);
        QCOMPARE(locks.at(0).at(0).toBool(), !immediate);
    }

    void activeTypesFilterTheRows()
    {
        TableDatabase d;
        const int colour = d.type(QStringLiteral("Colour"), model::DataTypeString);
        const int count = d.type(QStringLiteral("Count"), model::DataTypeLong);
        d.value(d.wall1, colour, model::DataTypeString, QStringLiteral("red"));
        d.value(d.wall1, count, model::DataTypeLong, 3);
        d.select({d.wall1});
        d.model.propertyTypeModel()->setActiveTypes({count});
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.model.rowCount(), 1);
        QCOMPARE(d.row(QStringLiteral("Count")), 0);
        // An empty set of active types means no filter at all, not that no type is shown.
        d.model.propertyTypeModel()->setActiveTypes({});
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.model.rowCount(), 2);
    }

    void selectionLimits_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // An extra of -1 means that wall1 is deselected too, leaving nothing selected.
        QTest::newRow("none") << -1 << -2
                              << QStringLiteral("Update Property List: No elements selected.");
        // wall1 counts as well, so 4999 extra elements make 5000, the largest selection accepted,
        // and 5000 extra make 5001, the first one refused.
        QTest::newRow("5000") << 4999 << 1 << QString();
        QTest::newRow("5001") << 5000 << -2
                              << QStringLiteral("Update Property List: More than 5000 elements "
                                                "selected");
    }

    void selectionLimits()
    {
        QFETCH(int, extra);
        QFETCH(int, code);
        QFETCH(QString, message);
        TableDatabase d;
        const int colour = d.type(QStringLiteral("Colour"), model::DataTypeString);
        // The value sits on the storey so that all the added walls inherit it and the accepted
        // selection gives a single row.
        d.value(d.storey, colour, model::DataTypeString, QStringLiteral("red"));
        d.select({d.wall1});
        // Fills the table first, so that the final row count of 0 shows that a refused update
        // empties it and does not leave old rows behind.
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.model.rowCount(), 1);
        if (extra < 0)
            d.wall1->setSelected(false);
        for (int i = 0; i < extra; ++i)
            d.tree->addElement(QStringLiteral("E%1").arg(i), d.storey)->setSelected(true);
        QSignalSpy finished(&d.model, &DataBaseModel::sigUpdateFinished);
        const basic::ErrorCode result = d.model.updatePropertyList();
        QCOMPARE(result.code, code);
        QCOMPARE(result.message(), message);
        // The finished signal is emitted for refused selections too, so a listener waiting for the
        // end of an update is released in each case.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(d.model.rowCount(), code == 1 ? 1 : 0);
    }

    void closedDatabase()
    {
        TableDatabase d;
        d.type(QStringLiteral("Colour"), model::DataTypeString);
        d.select({d.wall1});
        d.model.closeDB(1);
        QSignalSpy started(&d.model, &DataBaseModel::sigUpdateStarted);
        const basic::ErrorCode result = d.model.updatePropertyList();
        // A closed database has its own code, -1, apart from the -2 for an unsuitable selection,
        // and is noticed before the started signal would be emitted.
        QCOMPARE(result.code, -1);
        QCOMPARE(result.message(), QStringLiteral("Database not valid."));
        QCOMPARE(started.count(), 0);
        QVERIFY(!d.model.setData(d.model.index(0, 2), QStringLiteral("x")));
    }

    void displaysByDatatype_data()
    {
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("icon");
        const QString info = QStringLiteral(":/infohelp/Resources/infohelp/information_16x16.png");
        // The casts to int and the explicit QVariant are needed because Qt Test requires the type
        // of each streamed item to match its column exactly.
        QTest::newRow("true") << int(model::DataTypeBoolean) << QVariant(1)
                              << QStringLiteral("true (1)") << info;
        QTest::newRow("false") << int(model::DataTypeBoolean) << QVariant(0)
                               << QStringLiteral("false (0)") << info;
        QTest::newRow("date") << int(model::DataTypeDate) << QVariant(QStringLiteral("2014-07-01"))
                              << QStringLiteral("2014-07-01") << info;
        QTest::newRow("date-time")
            << int(model::DataTypeDateTime) << QVariant(QStringLiteral("2014-07-01T10:20:30"))
            << QStringLiteral("2014-07-01T10:20:30") << info;
        QTest::newRow("link") << int(model::DataTypeAnyURI) << QVariant(QStringLiteral("http://x"))
                              << QStringLiteral("http://x")
                              << QStringLiteral(":/network/Resources/network/symbol_at_16x16.png");
    }

    void displaysByDatatype()
    {
        QFETCH(int, datatype);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, icon);
        TableDatabase d;
        const int typeId = d.type(QStringLiteral("P"), datatype, QStringLiteral("m"));
        d.value(d.wall1, typeId, datatype, stored);
        d.select({d.wall1});
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.cell(QStringLiteral("P"), 2).toString(), shown);
        QCOMPARE(d.cell(QStringLiteral("P"), 3).toString(), QStringLiteral("m"));
        QCOMPARE(d.cell(QStringLiteral("P"), 4).toString(),
            model::domainsToString(model::DomainGeometry));
        // Column 5 has no text for an unlocked type, only an icon and a tooltip. For a locked type
        // it names the user holding the lock, as lockedTypes() checks.
        QVERIFY(!d.cell(QStringLiteral("P"), 5).isValid());
        // QPixmap has no comparison of its own, so both sides are turned into images and compared
        // by content.
        QCOMPARE(d.cell(QStringLiteral("P"), 5, Qt::DecorationRole).value<QPixmap>().toImage(),
            QPixmap(icon).toImage());
        QCOMPARE(d.cell(QStringLiteral("P"), 5, Qt::ToolTipRole).toString(),
            QStringLiteral("<table cellpadding=\"2\" cellspacing=\"1\"><tr bgcolor=\"#eeeeee\"><td>"
                           "<b>Values</b></td></tr><tr><td>")
                + d.model.getDistinctValues(d.model.items().at(0)).join(QString())
                + QStringLiteral("</td></tr></table>"));
    }

    void lockedTypes()
    {
        TableDatabase d;
        const int colour = d.type(QStringLiteral("Colour"), model::DataTypeString);
        d.value(d.wall1, colour, model::DataTypeString, QStringLiteral("red"));
        d.exec(QStringLiteral("UPDATE PropertyTypes SET LockedBy = 'eve' WHERE Id = ?"), {colour});
        d.select({d.wall1});
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.cell(QStringLiteral("Colour"), 5).toString(), QStringLiteral("Locked by: eve"));
        QCOMPARE(d.cell(QStringLiteral("Colour"), 2, Qt::BackgroundRole).value<QColor>(),
            QColor(240, 230, 220));
        // One wall with its own value would normally be editable, so the lock alone is the reason
        // here. The flags only guide the view; setData() must refuse by itself, since it can be
        // called directly.
        QVERIFY(!(d.model.flags(d.model.index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(!d.model.setData(d.model.index(0, 2), QStringLiteral("blue")));
        QCOMPARE(d.stored(model::DataTypeString, d.wall1).toString(), QStringLiteral("red"));
    }

    void editsValues_data()
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("entered");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text") << int(model::DataTypeString) << QVariant(QStringLiteral("a"))
                              << QVariant(QStringLiteral("b")) << true
                              << QVariant(QStringLiteral("b"));
        // Entering "h" is a shortcut for today's date in ISO form. It works for text as well as
        // for dates, so a text value of just "h" is not stored as typed.
        QTest::newRow("text today") << int(model::DataTypeString) << QVariant(QStringLiteral("a"))
                                    << QVariant(QStringLiteral("h")) << true << QVariant(today);
        QTest::newRow("unchanged")
            << int(model::DataTypeString) << QVariant(QStringLiteral("a"))
            << QVariant(QStringLiteral("a")) << false << QVariant(QStringLiteral("a"));
        QTest::newRow("double") << int(model::DataTypeDouble) << QVariant(1.5)
                                << QVariant(QStringLiteral("2.25")) << true << QVariant(2.25);
        QTest::newRow("bool") << int(model::DataTypeBoolean) << QVariant(0) << QVariant(true)
                              << true << QVariant(1);
        QTest::newRow("date today")
            << int(model::DataTypeDate) << QVariant(QStringLiteral("2014-07-01"))
            << QVariant(QStringLiteral("h")) << true << QVariant(today);
        // A blank entry clears a date: the row stays, but its value becomes null. The test can
        // tell this from a deleted row because stored() returns a text when there is no row.
        QTest::newRow("date emptied")
            << int(model::DataTypeDate) << QVariant(QStringLiteral("2014-07-01"))
            << QVariant(QStringLiteral(" ")) << true << QVariant();
        // Only the ISO form is taken for dates. "01.07.2014" names the same day as the stored
        // value but is refused, and the stored text stays as it was.
        QTest::newRow("date of another form")
            << int(model::DataTypeDate) << QVariant(QStringLiteral("2014-07-01"))
            << QVariant(QStringLiteral("01.07.2014")) << false
            << QVariant(QStringLiteral("2014-07-01"));
    }

    void editsValues()
    {
        QFETCH(int, datatype);
        QFETCH(QVariant, before);
        QFETCH(QVariant, entered);
        QFETCH(bool, accepted);
        QFETCH(QVariant, stored);
        TableDatabase d;
        const int typeId = d.type(QStringLiteral("P"), datatype);
        d.value(d.wall1, typeId, datatype, before);
        d.value(d.wall2, typeId, datatype, before);
        d.select({d.wall1, d.wall2});
        QCOMPARE(d.update(), 1);
        QSignalSpy changed(&d.model, &QAbstractItemModel::dataChanged);
        QCOMPARE(d.model.setData(d.model.index(0, 2), entered), accepted);
        // An accepted edit announces itself exactly once although it writes to two objects; a
        // refused or unchanged entry must stay silent.
        QCOMPARE(changed.count(), accepted ? 1 : 0);
        for (model::Element* wall : {d.wall1, d.wall2}) {
            // One edit of the merged row has to reach both walls. Values are compared as text
            // because the driver may return another numeric type than the one in the test data.
            const QVariant written = d.stored(datatype, wall);
            QCOMPARE(written.isNull(), stored.isNull());
            if (!stored.isNull())
                QCOMPARE(written.toString(), stored.toString());
        }
        if (accepted) {
            // The record in memory must carry the new user and time right after the edit, without
            // another update. Before the edit it held "bob" and a date in 2020.
            QCOMPARE(d.model.items().at(0).updatedBy, QStringLiteral("ann"));
            QCOMPARE(d.model.items().at(0).updated.date(), QDate::currentDate());
        }
    }

    void editsTheCurrentTime()
    {
        TableDatabase d;
        const int typeId = d.type(QStringLiteral("P"), model::DataTypeDateTime);
        d.value(d.wall1, typeId, model::DataTypeDateTime, QStringLiteral("2014-07-01T10:20:30"));
        d.select({d.wall1});
        QCOMPARE(d.update(), 1);
        // The exact moment of writing is unknown, so the stored time is checked against a window.
        // The second taken off leaves room for a stored time without milliseconds, which could
        // otherwise lie just before the start.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(d.model.setData(d.model.index(0, 2), QStringLiteral("h")));
        const QDateTime written = d.stored(model::DataTypeDateTime, d.wall1).toDateTime();
        QVERIFY(written >= before);
        QVERIFY(written <= QDateTime::currentDateTime());
    }

    void failedUpdateIsReported()
    {
        TableDatabase d;
        const int typeId = d.type(QStringLiteral("P"), model::DataTypeString);
        d.value(d.wall1, typeId, model::DataTypeString, QStringLiteral("a"));
        d.select({d.wall1});
        QCOMPARE(d.update(), 1);
        // The table is dropped after the update, so the row is still shown and editable while the
        // write behind it must fail.
        d.exec(QStringLiteral("DROP TABLE PropertyString"));
        testSupport::ScopedPrompts prompts;
        QVERIFY(!d.model.setData(d.model.index(0, 2), QStringLiteral("b")));
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Set Property Value")});
        // The model must keep the old value when the write fails, or the table would show
        // something the database does not hold.
        QCOMPARE(d.cell(QStringLiteral("P"), 2).toString(), QStringLiteral("a"));
    }

    void editsTheDisplayName()
    {
        TableDatabase d;
        const int typeId = d.type(QStringLiteral("P"), model::DataTypeString);
        d.value(d.wall1, typeId, model::DataTypeString, QStringLiteral("a"));
        d.select({d.wall1});
        QCOMPARE(d.update(), 1);
        // The display name starts out as the type's name, so entering "P" changes nothing and is
        // refused like an unchanged value.
        QVERIFY(!d.model.setData(d.model.index(0, 1), QStringLiteral("P")));
        QVERIFY(d.model.setData(d.model.index(0, 1), QStringLiteral("Paint")));
        // The lookup still uses "P": editing column 1 changes only the display name, while the
        // name that forms the key stays.
        const model::PropertyType* type
            = model::PropertyType::lookupByName(QStringLiteral("P"), model::DataTypeString);
        QVERIFY(type);
        QCOMPARE(type->getDisplayName(), QStringLiteral("Paint"));
        QCOMPARE(d.stored(model::DataTypeString, d.wall1).toString(), QStringLiteral("a"));
        // Updating again shows that the new name survives a reload and was not just changed in the
        // displayed row.
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.model.data(d.model.index(0, 1)).toString(), QStringLiteral("Paint"));
        const QString tip = d.model.data(d.model.index(0, 0), Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(QStringLiteral("<b>Paint</b>")));
        QVERIFY(tip.contains(QStringLiteral("<b>P</b>")));
    }

    void sorts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name ascending")
            << 0 << int(Qt::AscendingOrder) << QStringList {"A", "B", "C"};
        QTest::newRow("name descending")
            << 0 << int(Qt::DescendingOrder) << QStringList {"C", "B", "A"};
        // The types B, A and C get the values y, x and w, so ascending values give C, A, B. Their
        // units a, z and b give B, C, A.
        QTest::newRow("value") << 2 << int(Qt::AscendingOrder) << QStringList {"C", "A", "B"};
        QTest::newRow("unit") << 3 << int(Qt::AscendingOrder) << QStringList {"B", "C", "A"};
        // All types have the same domain, so the comparison finds them equal and the rows must
        // keep their earlier order, B, A, C.
        QTest::newRow("domain keeps the order")
            << 4 << int(Qt::AscendingOrder) << QStringList {"B", "A", "C"};
    }

    void sorts()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        TableDatabase d;
        const QList<QPair<QString, QString>> types {{"B", "a"}, {"A", "z"}, {"C", "b"}};
        const QStringList values {"y", "x", "w"};
        for (int i = 0; i < types.size(); ++i) {
            const int typeId = d.type(types.at(i).first, model::DataTypeString, types.at(i).second);
            d.value(d.wall1, typeId, model::DataTypeString, values.at(i));
        }
        d.select({d.wall1});
        QCOMPARE(d.update(), 1);
        QSignalSpy resets(&d.model, &QAbstractItemModel::modelReset);
        d.model.sort(column, Qt::SortOrder(order));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(d.model.getSortColumn(), column);
        // Rows of one table come in the order of their type ids before sorting.
        const auto shown = [&d] {
            QStringList list;
            for (int i = 0; i < d.model.rowCount(); ++i)
                list << d.model.data(d.model.index(i, 0)).toString();
            return list;
        };
        QCOMPARE(shown(), names);
        // An update reads the rows afresh, so the chosen sort column and order have to be applied
        // again for the names to stay in place.
        QCOMPARE(d.update(), 1);
        QCOMPARE(shown(), names);
    }

    void propertyValuesOfElements()
    {
        TableDatabase d;
        const int count = d.type(QStringLiteral("Count"), model::DataTypeLong);
        d.type(QStringLiteral("Other"), model::DataTypeLong);
        d.value(d.wall1, count, model::DataTypeLong, 3);
        d.value(d.storey, count, model::DataTypeLong, 3);
        // The door has no value of its own and shows the storey's. The selection deliberately
        // differs from the walls queried below, to show that the query goes by the elements passed
        // in.
        d.select({d.door});
        QCOMPARE(d.update(), 1);
        QCOMPARE(d.model.rowCount(), 1);

        const QList<model::IContainerObject*> walls {d.wall1, d.wall2};
        const DataBasePropertyRecord found
            = d.model.getPropertyValues(walls, QStringLiteral("Count"), model::DataTypeLong);
        QCOMPARE(found.typeId, count);
        QCOMPARE(found.value.toInt(), 3);
        // Only wall1 has its own value, which hides the equal one of the storey. This gives one
        // value row and, as wall2 has none, a row that is not common.
        QCOMPARE(found.valueRows.size(), 1);
        QVERIFY(!found.isCommon);
        // The query must not disturb the table, which still refers to the storey's value, object
        // index 2, and not to wall1 with index 3.
        QCOMPARE(d.model.items().at(0).valueRows.values(), QList<int> {d.indexOf(d.storey)});

        // A type id of -1 means that nothing was found, both for a name without a type and, in the
        // next check, for the existing type "Other" that has no values.
        QCOMPARE(
            d.model.getPropertyValues(walls, QStringLiteral("Nothing"), model::DataTypeLong).typeId,
            -1);
        QCOMPARE(
            d.model.getPropertyValues(walls, QStringLiteral("Other"), model::DataTypeLong).typeId,
            -1);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it.
VELMAR_TEST(TestPropertyTable)
#include "tst_propertytable.moc"
