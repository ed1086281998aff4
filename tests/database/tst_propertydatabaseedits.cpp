/*
 * Tests a property database model on a real SQLite file in a temporary folder, from the write down
 * to the stored row and back through the model's cache, its table and its consumers. ProbeDatabase
 * builds the project tree, opens the file and offers short helpers; each test makes its own and so
 * starts with an empty database. Values go in by object identifier or through table cells, and are
 * checked by look-up, by raw SQL or by the number of notices a consumer received. The table
 * follows the selection, so tests select a wall and call updatePropertyList before they use cells.
 * SQLite triggers provoke failed writes.
 */
#include <domainDB/databasemodel.h>
#include <domainDB/valuetables.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <modelTestSupport/countingconsumer.h>
#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using domainDB::DataBaseModel;
using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;

namespace {

// A storey with two walls and a property database on a new SQLite file; a consumer listens.
struct ProbeDatabase
{
    // The tree is built before the database is opened, and the consumer is attached last. Tests
    // read its counter before the step they examine and compare the difference, so notices from
    // the setup do not matter.
    ProbeDatabase()
    {
        global.addProject(&project);
        global.projectUser = QStringLiteral("ann");
        tree = project.createModel(QStringLiteral("M"));
        storey = tree->addContainer(QStringLiteral("S"));
        wall1 = tree->addElement(QStringLiteral("W1"), storey);
        wall2 = tree->addElement(QStringLiteral("W2"), storey);
        open();
        consumer.addPropertyProvider(&model, false);
    }

    // The path is the same on each call, so calling this again after closeDB reopens the same file
    // with the data written before.
    void open()
    {
        db::ConnectionData connection;
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        connection.FileName = folder.filePath(QStringLiteral("p.db"));
        basic::ErrorCode result;
        model.openDB(result, connection, false);
        // A failed check inside a helper returns from the helper alone; the test goes on, but is
        // still reported as failed.
        QCOMPARE(result.code, 1);
    }

    // The type with a row holding its default for each of the objects.
    void create(const QString& name, int datatype, const QList<model::Element*>& objects,
        const QVariant& defaultValue = QVariant())
    {
        // The model takes identifiers rather than elements, so they are collected first, in the
        // order of the objects.
        QStringList ids;
        for (const model::Element* object : objects)
            ids.append(object->getID());
        bool created = false;
        QCOMPARE(model
                     .createPropertyByElementList(name, datatype, QString(), model::DomainGeometry,
                         true, defaultValue, ids, created)
                     .code,
            1);
    }

    // An invalid QVariant means that the object has no such property. Tests rely on this to tell a
    // missing row from a stored value.
    QVariant read(model::Element* node, const QString& name, int datatype)
    {
        const model::IProperty* value = model.getProperty(node, name, datatype, true, nullptr);
        return value ? value->getValue() : QVariant();
    }

    // Gives the model's own connection by name, so raw SQL sees the same database, and false keeps
    // the look-up from opening a closed one.
    QSqlDatabase db() const
    {
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    }

    // Runs SQL past the model, which therefore learns nothing of the change. The tests use it to
    // add triggers, not to alter values behind the cache.
    void exec(const QString& statement) const
    {
        QSqlQuery query(db());
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }

    // Searches column 0, which shows the property name. The result is -1 for an unknown name, and
    // an index made from that is invalid, so a later check on the cell fails.
    int row(const QString& name) const
    {
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.data(model.index(i, 0)).toString() == name)
                return i;
        return -1;
    }

    // Members are destroyed in reverse order. The folder is declared first so that it outlives the
    // model with its open file, and global comes before the project and the model, which hold its
    // address. Keep this order when adding members.
    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    modelTestSupport::TestProject project {&global};
    modelTestSupport::TestModel* tree = nullptr;
    TestContainer* storey = nullptr;
    TestElement* wall1 = nullptr;
    TestElement* wall2 = nullptr;
    DataBaseModel model {&global};
    // Watches the model during every test and reports broken row signals or inconsistent indexes
    // as test failures, even where a test looks at values alone.
    QAbstractItemModelTester tester {
        &model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Its values counter goes up with the notices about changed values. Being declared after the
    // model, it is destroyed before it.
    modelTestSupport::CountingConsumer consumer;
};

// A leap day with seconds but no milliseconds: the text form used in the tables ends at the
// seconds, so a finer time would not compare equal.
const QDateTime Noon(QDate(2024, 2, 29), QTime(12, 30, 45));

} // namespace

// Property values written into the database and read back: transactions, failed writes,
// escaped texts, cell editors and values of new types.
class TestPropertyDatabaseEdits : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so state kept in singletons cannot pass from one to
    // the next, even if an earlier one broke off.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // What a write stores, the next look-up reads back unchanged.
    void writtenValuesReadBack_data()
    {
        // Written and read differ where text is given for a date: "2024-02-29" goes in as a string
        // and must come back as a QDate. The quotes, semicolon and dashes of the first row would
        // break a statement built by joining texts.
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("text with quotes and unicode")
            << int(model::DataTypeString) << QVariant(QStringLiteral("O'Brien \"Ü\" ; --"))
            << QVariant(QStringLiteral("O'Brien \"Ü\" ; --"));
        QTest::newRow("long") << int(model::DataTypeLong) << QVariant(-42) << QVariant(-42);
        QTest::newRow("double") << int(model::DataTypeDouble) << QVariant(2.5) << QVariant(2.5);
        QTest::newRow("bool") << int(model::DataTypeBoolean) << QVariant(true) << QVariant(true);
        QTest::newRow("date text")
            << int(model::DataTypeDate) << QVariant(QStringLiteral("2024-02-29"))
            << QVariant(QDate(2024, 2, 29));
        QTest::newRow("date") << int(model::DataTypeDate) << QVariant(QDate(2024, 2, 29))
                              << QVariant(QDate(2024, 2, 29));
        QTest::newRow("date-time text")
            << int(model::DataTypeDateTime) << QVariant(QStringLiteral("2024-02-29T12:30:45"))
            << QVariant(Noon);
        QTest::newRow("date-time")
            << int(model::DataTypeDateTime) << QVariant(Noon) << QVariant(Noon);
        QTest::newRow("link") << int(model::DataTypeAnyURI)
                              << QVariant(QStringLiteral("file:///a b/ü.txt"))
                              << QVariant(QStringLiteral("file:///a b/ü.txt"));
    }

    void writtenValuesReadBack()
    {
        QFETCH(int, datatype);
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        ProbeDatabase d;
        d.create(QStringLiteral("P"), datatype, {d.wall1, d.wall2});
        // Cached before the write: the write must drop it.
        d.read(d.wall1, QStringLiteral("P"), datatype);
        // 1 reports success; a refused write gives -1, as failedWriteChangesNothing shows.
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     {d.wall1->getID()}, QStringLiteral("P"), datatype, written),
            1);
        QCOMPARE(d.read(d.wall1, QStringLiteral("P"), datatype), read);

        // The same value typed into the property table of the second wall.
        d.wall2->setSelected(true);
        // The table does not have to follow the selection by itself, so the list is refreshed
        // after selecting and before a row is looked up.
        QCOMPARE(d.model.updatePropertyList().code, 1);
        // Column 2 holds the value. This covers the second way into the database, through setData,
        // which must store the same as the write by identifier.
        const QModelIndex cell = d.model.index(d.row(QStringLiteral("P")), 2);
        QVERIFY(d.model.flags(cell) & Qt::ItemIsEditable);
        QVERIFY(d.model.setData(cell, written));
        QCOMPARE(d.read(d.wall2, QStringLiteral("P"), datatype), read);
    }

    // A transaction left open when the database closes ends with it: the next database must
    // start its own and its consumers must hear of writes.
    void transactionEndsWithTheDatabase()
    {
        ProbeDatabase d;
        d.create(QStringLiteral("S"), model::DataTypeString, {d.wall1});
        // Left open on purpose, without a commit, so that closing the database has to end it.
        QVERIFY(d.model.beginTransaction());
        d.model.closeDB(1);
        QVERIFY(!d.model.isInTransaction());
        d.open();
        QVERIFY(!d.model.isInTransaction());
        // Inside a transaction notices wait for the commit. If the state survived the reopening,
        // the write below would succeed but the counter would not move.
        const int heard = d.consumer.values;
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     {d.wall1->getID()}, QStringLiteral("S"), model::DataTypeString, "v"),
            1);
        QCOMPARE(d.consumer.values, heard + 1);
    }

    // Writes inside a bracket are heard of once, at the outermost commit.
    void nestedWritesAreHeardOfOnce()
    {
        ProbeDatabase d;
        d.create(QStringLiteral("L"), model::DataTypeLong, {d.wall1, d.wall2});
        const int heard = d.consumer.values;
        // Two brackets are opened, so the first commit merely leaves the inner one and the second
        // ends the transaction.
        QVERIFY(d.model.beginTransaction());
        QVERIFY(d.model.beginTransaction());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d.model.setPropertyValueForObjectIds(
                         {d.wall1->getID()}, QStringLiteral("L"), model::DataTypeLong, i),
                1);
        // Creating a type inside the bracket must not end or announce it either.
        d.create(QStringLiteral("T"), model::DataTypeString, {d.wall1});
        QVERIFY(d.model.commitTransaction());
        // Three writes and one creation have happened by now, and still nothing may have been
        // announced.
        QCOMPARE(d.consumer.values, heard);
        QVERIFY(d.model.commitTransaction());
        QCOMPARE(d.consumer.values, heard + 1);
        // The loop wrote 0, 1 and 2 in turn, so the last one stays.
        QCOMPARE(d.read(d.wall1, QStringLiteral("L"), model::DataTypeLong), QVariant(2));
    }

    // A refused UPDATE keeps what was cached and tells nobody.
    void failedWriteChangesNothing()
    {
        // Takes the place of the message box that the failed write opens, which would otherwise
        // wait for a user, and records its title.
        testSupport::ScopedPrompts prompts;
        ProbeDatabase d;
        d.create(QStringLiteral("S"), model::DataTypeString, {d.wall1}, QStringLiteral("old"));
        // This look-up also brings "old" into the cache, which the failed write must leave in step
        // with the table.
        QCOMPARE(d.read(d.wall1, QStringLiteral("S"), model::DataTypeString),
            QVariant(QStringLiteral("old")));
        // The trigger aborts updates but not inserts. It is added after the row exists, so the
        // write finds the row and fails at the UPDATE itself.
        d.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON PropertyString BEGIN "
                              "SELECT RAISE(ABORT, 'refused'); END"));
        const int heard = d.consumer.values;
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     {d.wall1->getID()}, QStringLiteral("S"), model::DataTypeString, "new"),
            -1);
        // The whole list is compared, so a second message for the same failure would fail the test
        // as well.
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Set Property Value")});
        QCOMPARE(d.consumer.values, heard);
        QCOMPARE(d.read(d.wall1, QStringLiteral("S"), model::DataTypeString),
            QVariant(QStringLiteral("old")));
    }

    // Stored texts are shown in the tooltips as text, never as markup.
    void tooltipsEscapeStoredTexts()
    {
        ProbeDatabase d;
        // The text has tags and an ampersand and serves as both property name and value, so each
        // tooltip has something to escape.
        const QString markup = QStringLiteral("<b>x</b> & y");
        d.create(markup, model::DataTypeString, {d.wall1}, markup);
        d.wall1->setSelected(true);
        QCOMPARE(d.model.updatePropertyList().code, 1);
        const int row = d.row(markup);
        QVERIFY(row >= 0);
        // Column 5 lists the values in its tooltip, and column 0 describes the property. Both are
        // checked twice: the escaped form must be there and the raw form must not.
        const QString values = d.model.data(d.model.index(row, 5), Qt::ToolTipRole).toString();
        QVERIFY2(values.contains(markup.toHtmlEscaped()), qPrintable(values));
        QVERIFY(!values.contains(markup));
        const QString info = d.model.data(d.model.index(row, 0), Qt::ToolTipRole).toString();
        QVERIFY2(info.contains(markup.toHtmlEscaped()), qPrintable(info));
        QVERIFY(!info.contains(markup));
    }

    // Creating a property for the selection and deleting values for objects show at once in
    // the table of the selection.
    void tableFollowsCreationAndDeletion()
    {
        ProbeDatabase d;
        d.wall1->setSelected(true);
        QCOMPARE(d.model.updatePropertyList().code, 1);
        // The wall has no values yet, so the table starts out empty and the row found later can
        // only come from the creation.
        QCOMPARE(d.model.rowCount(), 0);
        basic::ErrorCode result;
        // No objects are passed: the property is made for the selected wall. There is no
        // updatePropertyList after this on purpose, because the model must refresh its own table.
        d.model.createProperty(result, QStringLiteral("New"), model::DataTypeString, QString(),
            model::DomainGeometry, true);
        QCOMPARE(result.code, 1);
        QCOMPARE(d.row(QStringLiteral("New")), 0);
        // Success is 0 here, not the 1 of the writing calls. The only value of the only row goes,
        // so the row must vanish too.
        QCOMPARE(
            d.model.deletePropertyValues(QStringLiteral("New"), model::DataTypeString, {d.wall1}),
            0);
        QCOMPARE(d.model.rowCount(), 0);
    }

    // A date-time cell takes what reads as a date-time, or nothing: a typo must not end up as
    // a stored value that no look-up can read.
    void dateTimeCellRefusesOtherText_data()
    {
        QTest::addColumn<QVariant>("entered");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("read");
        // Blanks around the text are ignored. Text made of blanks alone counts as emptied and is
        // accepted, while "tomorrow" is refused and the value stored beforehand stays.
        QTest::newRow("iso text") << QVariant(QStringLiteral(" 2024-02-29T12:30:45 ")) << true
                                  << QVariant(Noon);
        QTest::newRow("typo") << QVariant(QStringLiteral("tomorrow")) << false
                              << QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        // A null column reads as an invalid date-time.
        QTest::newRow("emptied") << QVariant(QStringLiteral(" ")) << true << QVariant(QDateTime());
    }

    void dateTimeCellRefusesOtherText()
    {
        QFETCH(QVariant, entered);
        QFETCH(bool, accepted);
        QFETCH(QVariant, read);
        ProbeDatabase d;
        d.create(QStringLiteral("T"), model::DataTypeDateTime, {d.wall1});
        // Stores a value that differs from all entries, so a refusal can be told from an
        // overwrite: after the typo the 2020 date must still be read.
        QCOMPARE(d.model.setPropertyValueForObjectIds({d.wall1->getID()}, QStringLiteral("T"),
                     model::DataTypeDateTime, QStringLiteral("2020-01-02T03:04:05")),
            1);
        d.wall1->setSelected(true);
        QCOMPARE(d.model.updatePropertyList().code, 1);
        // Row 0 is enough, since the wall has a single property.
        QCOMPARE(d.model.setData(d.model.index(0, 2), entered), accepted);
        QCOMPARE(d.read(d.wall1, QStringLiteral("T"), model::DataTypeDateTime), read);
        QSqlQuery stored(d.db());
        // The column is read directly because a look-up gives an invalid date-time for a null and
        // could do the same for unreadable text. An emptied cell must have stored a real null.
        QVERIFY(stored.exec(QStringLiteral("SELECT dtValue FROM PropertyDateTime")));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).isNull(), !read.toDateTime().isValid());
    }

    // Long cells are edited as text: a typo is refused and the stored number stays.
    void longCellRefusesOtherText_data()
    {
        QTest::addColumn<QVariant>("entered");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("read");
        // Entries may be text or numbers. " 12 " is trimmed and becomes 12, while "1x2" must be
        // refused as a whole rather than read as 1, so the earlier 5 stays.
        QTest::newRow("number text") << QVariant(QStringLiteral(" 12 ")) << true << 12;
        QTest::newRow("number") << QVariant(-3) << true << -3;
        QTest::newRow("typo") << QVariant(QStringLiteral("1x2")) << false << 5;
    }

    void longCellRefusesOtherText()
    {
        QFETCH(QVariant, entered);
        QFETCH(bool, accepted);
        QFETCH(int, read);
        ProbeDatabase d;
        d.create(QStringLiteral("L"), model::DataTypeLong, {d.wall1});
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     {d.wall1->getID()}, QStringLiteral("L"), model::DataTypeLong, 5),
            1);
        d.wall1->setSelected(true);
        QCOMPARE(d.model.updatePropertyList().code, 1);
        QCOMPARE(d.model.setData(d.model.index(0, 2), entered), accepted);
        QSqlQuery stored(d.db());
        // SQLite can keep text in a number column, and toInt would hide that for a text such as
        // "12". typeof shows that a real integer was stored.
        QVERIFY(stored.exec(QStringLiteral("SELECT typeof(lValue), lValue FROM PropertyLong")));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QStringLiteral("integer"));
        QCOMPARE(stored.value(1).toInt(), read);
        // The cell must agree with the table after a refusal as well as after an accepted entry.
        QCOMPARE(d.model.data(d.model.index(0, 2)).toInt(), read);
    }

    // An edited display name shows in its cell at once.
    void editedDisplayNameShows()
    {
        ProbeDatabase d;
        d.create(QStringLiteral("P"), model::DataTypeString, {d.wall1});
        d.wall1->setSelected(true);
        QCOMPARE(d.model.updatePropertyList().code, 1);
        // Column 1 is the display name, apart from the property name in column 0. The cell is read
        // back without refreshing the list in between.
        QVERIFY(d.model.setData(d.model.index(0, 1), QStringLiteral("Paint")));
        QCOMPARE(d.model.data(d.model.index(0, 1)).toString(), QStringLiteral("Paint"));
    }

    // Objects of every domain whose values were updated are found, whichever comes first.
    void updatedObjectsOfEveryDomain()
    {
        ProbeDatabase d;
        // A second project in another domain, so the two identifiers below belong to elements of
        // different projects. It is local to this test and added to the global project, which must
        // know it to find the element.
        modelTestSupport::TestProject other {&d.global, model::DomainTypes};
        d.global.addProject(&other);
        model::Element* type = other.createModel(QStringLiteral("T"))->addElement("Type");
        QStringList ids {d.wall1->getID(), type->getID()};
        bool created = false;
        // The domains are flags joined by an or, so one property type covers both elements.
        QCOMPARE(
            d.model
                .createPropertyByElementList(QStringLiteral("S"), model::DataTypeString, QString(),
                    model::DomainGeometry | model::DomainTypes, true, QString(), ids, created)
                .code,
            1);
        // Lies one second back, so the writes that follow cannot seem older than it even if times
        // are kept in whole seconds.
        const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     ids, QStringLiteral("S"), model::DataTypeString, QStringLiteral("x")),
            1);
        QSet<model::Element*> found;
        // The return value is the number of objects found, here the wall and the type element.
        // Stopping at the first domain with a match would give 1.
        QCOMPARE(
            d.model.getObjectsUpdatedSince(
                {model::PropertyTypeKey(QStringLiteral("S"), model::DataTypeString)}, since, found),
            2);
        QCOMPARE(found, (QSet<model::Element*> {d.wall1, type}));
    }

    // Rows made for objects that were known to have no value are read at once.
    void createdValuesAreReadAtOnce()
    {
        ProbeDatabase d;
        d.create(QStringLiteral("S"), model::DataTypeString, {d.wall1}, QStringLiteral("d"));
        // Looking up the missing value lets the model remember that there is none. The creation
        // below must drop that memory, or the new row would stay unseen.
        QVERIFY(!d.read(d.wall2, QStringLiteral("S"), model::DataTypeString).isValid());
        const int heard = d.consumer.values;
        // The type already exists, so this call adds just a row for the second wall. It must still
        // be announced, and once only.
        d.create(QStringLiteral("S"), model::DataTypeString, {d.wall2}, QStringLiteral("d"));
        QCOMPARE(d.read(d.wall2, QStringLiteral("S"), model::DataTypeString),
            QVariant(QStringLiteral("d")));
        QCOMPARE(d.consumer.values, heard + 1);
    }

    // A value row that cannot be inserted undoes the whole creation of values.
    void failedValueInsertChangesNothing()
    {
        testSupport::ScopedPrompts prompts;
        ProbeDatabase d;
        d.create(QStringLiteral("S"), model::DataTypeString, {d.wall1});
        // The trigger refuses one object index, two above that of the first wall. New indexes are
        // expected to count up in the order of the list: if the first wall has 1, the second gets
        // 2 and passes, and the third gets 3 and is refused. The failure thus comes after one row
        // has gone in.
        d.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PropertyString WHEN "
                              "new.ObjIndex = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(d.model.getObjectIndex(d.wall1->getID()) + 2));
        // Added to the tree after the setup, so neither it nor the second wall has a row in the
        // database before the call.
        model::Element* third = d.tree->addElement(QStringLiteral("W3"), d.storey);
        bool created = false;
        QCOMPARE(d.model
                     .createPropertyByElementList(QStringLiteral("S"), model::DataTypeString,
                         QString(), model::DomainGeometry, true, QString(),
                         {d.wall2->getID(), third->getID()}, created)
                     .code,
            -1);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Create Property")});
        QSqlQuery rows(d.db());
        QVERIFY(rows.exec(QStringLiteral("SELECT COUNT(*) FROM PropertyString")));
        QVERIFY(rows.next());
        // The one row left is that of the first wall. A count of 2 would mean that the second
        // wall's row was not rolled back.
        QCOMPARE(rows.value(0).toInt(), 1);
        // The failed creation must also close the transaction it worked in, or later writes would
        // wait for a commit that does not come.
        QVERIFY(!d.model.isInTransaction());
    }

    // Identifiers are values: quotes, semicolons and other scripts go in and come out as they
    // are.
    void oddIdentifiersStayValues()
    {
        ProbeDatabase d;
        // None of these belongs to an element of the tree: the database has to take identifiers as
        // they are, without looking for an object.
        const QStringList ids {QStringLiteral("a'b"),
            QStringLiteral("x\"); DROP TABLE "
                           "PropertyString; --"),
            QStringLiteral("Ω-ü-中")};
        bool created = false;
        QCOMPARE(d.model
                     .createPropertyByElementList(QStringLiteral("S"), model::DataTypeString,
                         QString(), model::DomainGeometry, true, QStringLiteral("v"), ids, created)
                     .code,
            1);
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     ids, QStringLiteral("S"), model::DataTypeString, QStringLiteral("w")),
            1);
        // Closing and reopening makes the indexes come from the file, not from what the model
        // remembered while writing.
        d.model.closeDB();
        d.open();
        // A stored identifier has an index above 0, so each one must have come back from the file
        // letter for letter.
        for (const QString& id : ids)
            QVERIFY2(d.model.getObjectIndex(id) > 0, qPrintable(id));
        QSqlQuery rows(d.db());
        // The count of 3 shows that each identifier got its own row and was found by the update,
        // and that the table named in the second identifier still exists.
        QVERIFY(rows.exec(QStringLiteral("SELECT COUNT(*) FROM PropertyString WHERE sValue = "
                                         "'w'")));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 3);
    }

    // Names, values and users go into the history report as text.
    void historyReportEscapesStoredTexts()
    {
        ProbeDatabase d;
        // The same markup is used as element, user, property name and first value, so an unescaped
        // place in the report is found whichever of them it shows.
        const QString markup = QStringLiteral("<i>a</i>&");
        model::Element* odd = d.tree->addElement(markup, d.storey);
        d.global.projectUser = markup;
        d.create(markup, model::DataTypeString, {odd}, markup);
        // Together with the creation above and the deletion below this gives the history several
        // kinds of entries, with old and new values to print.
        QCOMPARE(d.model.setPropertyValueForObjectIds(
                     {odd->getID()}, markup, model::DataTypeString, QStringLiteral("<b>")),
            1);
        d.model.deletePropertyValues(markup, model::DataTypeString, {odd});
        // The report is made for the selection, so the element must be selected first.
        odd->setSelected(true);
        const QString html = d.model.getPropertyHistoryHtml();
        // A single bold tag could be the report's own formatting and proves nothing. Two in a row
        // would mean that the stored value was placed raw inside such formatting.
        QVERIFY2(
            !html.contains(markup) && !html.contains(QStringLiteral("<b><b>")), qPrintable(html));
        QVERIFY(html.contains(markup.toHtmlEscaped()));
    }

    // Writing with creation to a type that does not exist yet leaves the value in every row.
    void valueOfANewTypeIsKept_data()
    {
        // The type written and the type read differ for two rows: an int is kept as a long and a
        // float as a double, so these must be looked up under the wider type.
        QTest::addColumn<int>("datatype");
        QTest::addColumn<int>("readAs");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("long") << int(model::DataTypeLong) << int(model::DataTypeLong)
                              << QVariant(4);
        QTest::newRow("int") << int(model::DataTypeInt) << int(model::DataTypeLong) << QVariant(7);
        QTest::newRow("float") << int(model::DataTypeFloat) << int(model::DataTypeDouble)
                               << QVariant(1.5);
        QTest::newRow("bool") << int(model::DataTypeBoolean) << int(model::DataTypeBoolean)
                              << QVariant(true);
        QTest::newRow("date-time")
            << int(model::DataTypeDateTime) << int(model::DataTypeDateTime) << QVariant(Noon);
    }

    void valueOfANewTypeIsKept()
    {
        QFETCH(int, datatype);
        QFETCH(int, readAs);
        QFETCH(QVariant, value);
        ProbeDatabase d;
        // The type "N" is unknown to the new database, so this one call has to create the type,
        // add the rows and store the value.
        QCOMPARE(
            d.model
                .setPropertyValueForIds({d.wall1->getID(), d.wall2->getID()}, QStringLiteral("N"),
                    datatype, model::DomainGeometry, value, true, true, QString())
                .code,
            1);
        // Both walls are read, since a value written to the first row alone would leave the other
        // with a default or nothing.
        for (model::Element* wall : {d.wall1, d.wall2})
            QCOMPARE(d.read(wall, QStringLiteral("N"), readAs), value);
    }
};

// The include that follows is needed because the class with Q_OBJECT is defined in a source file:
// its generated code must be compiled where the class is visible.
VELMAR_TEST(TestPropertyDatabaseEdits)
#include "tst_propertydatabaseedits.moc"
