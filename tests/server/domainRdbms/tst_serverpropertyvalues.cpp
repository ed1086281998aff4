/*
 * Exercises how property values travel between the model in memory and the zrtProperty table of a
 * MariaDB server: conversion to columns, saving, reading back, refusal, rollback and display in
 * tables. Apart from the pure conversion tests, a test builds its own PropertyProject, skips when
 * the database is not ready, changes entries in the model and then saves them. The outcome is
 * compared from several sides: the error code and text, the changed and inDatabase flags of the
 * entry, and the rows as project.database sees them. Clearing the property hash before
 * readCustomProperties() makes sure that a value comes from the server and not from memory.
 * Statements run through project.database also play the part of another user, whose work must not
 * be overwritten.
 */
#include "serverproject.h"

#include <domainRdbms/datardbms.h>
#include <domainRdbms/propertyvalue.h>
#include <domainRdbms/rdbmserror.h>
#include <domainRdbms/schema.h>
#include <domainRdbms/transactionhandler.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>

#include <QColor>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace serverTest;

// Qt Test runs the private slots as tests and takes a slot ending in _data as the source of rows
// for the slot it is named after, so a plain helper has to stay outside the slots section.
// cleanup() runs after each test function; a PropertyProject is a local of the test and therefore
// already gone when the singletons are reset.
class TestServerPropertyValues : public QObject
{
    Q_OBJECT

private:
    // Shared by the _data slots of tests that repeat the same steps over both drivers. The
    // column's name and type must stay in step with QFETCH(bool, odbc) in those tests, because Qt
    // Test looks the value up by that name at run time.
    void addDriverRows()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("QMYSQL") << false;
        QTest::newRow("ODBC") << true;
    }

    // The server connection's logs go to the test's own temporary folder.
    testSupport::OwnTemporaryFolder m_temp;

private slots:
    // The provider registers the server's types in the process-wide registry.
    void cleanup() { testSupport::resetSingletons(); }

    // The first four columns are the arguments of toColumnValues() in their order, the last two
    // the pair it should return. An expected QVariant has three distinct states: a value, a typed
    // null such as QVariant(QVariant::Double), and the invalid QVariant(). The invalid one is
    // expected for input that no column can hold, so the choice between null and invalid in a new
    // row is part of the test.
    void columnValues_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("datatype");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QVariant>("column");
        QTest::addColumn<QVariant>("formulaColumn");
        // A typed null: isNull() is true and isValid() is true as well, which sets it apart from
        // the QVariant() used for input that cannot be stored.
        const QVariant nullText(QVariant::String);
        QTest::newRow("double") << QVariant(2.5) << 5 << QString() << false << QVariant(2.5)
                                << nullText;
        // Infinity is split over the pair: the number column becomes null and the formula column
        // carries the text INF. Reading has to put the two together again, which
        // infinityReadsBackInAnyCase() checks.
        QTest::newRow("plus infinity")
            << QVariant(inf) << 5 << QString() << false << QVariant(QVariant::Double)
            << QVariant(QStringLiteral("INF"));
        // Only plus infinity has a text form. Its negative gives an invalid value with a null
        // formula, and unstorableNumberFailsTheWholeSave() shows that a save holding such a number
        // is refused.
        QTest::newRow("minus infinity")
            << QVariant(-inf) << 5 << QString() << false << QVariant() << nullText;
        QTest::newRow("not a number")
            << QVariant(std::nan("")) << 6 << QString() << false << QVariant() << nullText;
        // Text that does not convert to the data type must not turn silently into 0, which would
        // look like a real measurement after reading back; it gives an invalid value instead.
        QTest::newRow("letters as double")
            << QVariant(QStringLiteral("abc")) << 5 << QString() << false << QVariant() << nullText;
        // With a formula present the passed value 7.0 is not what reaches the number column: 0.0
        // is expected there, and the formula text goes to its own column unchanged.
        QTest::newRow("formula") << QVariant(7.0) << 5 << QStringLiteral("=a*2") << false
                                 << QVariant(0.0) << QVariant(QStringLiteral("=a*2"));
        // 1 << 40 is 1099511627776, which does not fit 32 bits, so a detour through int would
        // show. The cast has to come before the shift, since shifting a plain int by 40 is
        // undefined.
        QTest::newRow("long beyond 32 bits") << QVariant(qlonglong(1) << 40) << 3 << QString()
                                             << false << QVariant(qlonglong(1) << 40) << nullText;
        // The deletion flag wins over a perfectly storable 2.5. Both columns are valid nulls here,
        // not invalid values, because writing a deleted row is allowed.
        QTest::newRow("deleted") << QVariant(2.5) << 5 << QString() << true << nullText << nullText;
        QTest::newRow("invalid date") << QVariant(QStringLiteral("never")) << 9 << QString()
                                      << false << QVariant() << nullText;
    }
    // Checks one row of the table above against toColumnValues() without touching a server.
    void columnValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, datatype);
        QFETCH(QString, formula);
        QFETCH(bool, deleted);
        QFETCH(QVariant, column);
        QFETCH(QVariant, formulaColumn);
        const auto [written, writtenFormula]
            = domainRdbms::toColumnValues(value, datatype, formula, deleted);
        // An invalid QVariant also reports isNull(), so the null check alone would accept a
        // refused value where a null column is expected. Validity is compared first to keep the
        // two apart.
        QCOMPARE(written.isValid(), column.isValid());
        QCOMPARE(written.isNull(), column.isNull());
        // Nulls are not compared by type: the row for plus infinity expects a null of type Double,
        // yet a valid null of another type would pass as well.
        if (!column.isNull())
            QCOMPARE(written, column);
        // The formula has no refused state, so null and text are enough here. toString() turns a
        // null into an empty text on both sides, which makes the second comparison hold for rows
        // without a formula.
        QCOMPARE(writtenFormula.isNull(), formulaColumn.isNull());
        QCOMPARE(writtenFormula.toString(), formulaColumn.toString());
    }

    // The reverse of the conversion for plus infinity: both columns are passed as null and the
    // mixed-case text in formula alone decides the result.
    void infinityReadsBackInAnyCase()
    {
        // The formula is a variable and not a literal because the call changes it: once the marker
        // has been turned into a number it is emptied, so that INF does not appear to the user as
        // a formula of the value.
        QString formula = QStringLiteral("iNf");
        const QVariant value = domainRdbms::fromColumnValues(
            {QVariant(QVariant::String), QVariant(QVariant::Double)}, 5, formula);
        QVERIFY(std::isinf(value.toDouble()) && value.toDouble() > 0);
        QVERIFY(formula.isEmpty());
    }

    void valuesAreWrittenAndReadBack_data() { addDriverRows(); }
    // Takes values of three types through a full cycle: set, save, inspect the rows, forget
    // everything in memory, read, compare, and finally delete one. The driver comes from the data
    // row.
    void valuesAreWrittenAndReadBack()
    {
        QFETCH(bool, odbc);
        PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        const double inf = std::numeric_limits<double>::infinity();
        project.set(LengthKey, QStringLiteral("o1"), 2.5);
        project.set(LengthKey, QStringLiteral("o2"), inf);
        project.set(CountKey, QStringLiteral("o1"), qlonglong(1) << 40);
        // The quote in this text would end an SQL literal if the value were pasted into a
        // statement unescaped. The row count and the comparison after reading show that it arrived
        // as plain data.
        project.set(NoteKey, QStringLiteral("o1"), QStringLiteral("'; DROP TABLE zrtProperty; --"));
        // set() returns a reference to the entry, so the flag can be set in place. This value is
        // marked as deleted before it was ever stored.
        project.set(NoteKey, QStringLiteral("o3"), QStringLiteral("never")).deleted = true;
        basic::ErrorCode result;
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        // Five values were set, but the deleted one has no row to update and gets none: 5 - 1 = 4.
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty")), 4);
        QCOMPARE(project.stored(QStringLiteral("Formula"), QStringLiteral("o2")),
            QVariant(QStringLiteral("INF")));
        // A successful save clears changed and sets inDatabase. The second flag matters later,
        // since it separates an entry that has a row from one that still needs an insert.
        QVERIFY(!project.entry(LengthKey, QStringLiteral("o1")).changed);
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).inDatabase);

        // Without emptying the hash the comparisons below could be met by the values set above,
        // even if nothing had been read.
        project.model.getPropertyHash().clear();
        QVERIFY(project.model.readCustomProperties());
        QCOMPARE(project.entry(LengthKey, QStringLiteral("o1")).value.toDouble(), 2.5);
        QCOMPARE(project.entry(LengthKey, QStringLiteral("o2")).value.toDouble(), inf);
        QCOMPARE(
            project.entry(CountKey, QStringLiteral("o1")).value.toLongLong(), qlonglong(1) << 40);
        QCOMPARE(project.entry(NoteKey, QStringLiteral("o1")).value.toString(),
            QStringLiteral("'; DROP TABLE zrtProperty; --"));
        QVERIFY(!project.model.getPropertyHash()[NoteKey].contains(QStringLiteral("o3")));

        // A deleted stored value is written as a deleted row with null columns.
        PropertyValueEntry& note = project.entry(NoteKey, QStringLiteral("o1"));
        // The entry is edited directly, so changed has to be set by hand for the save to pick it
        // up. The reference points into the hash and is therefore taken only after the clear and
        // the new read. In contrast to o3 above, this value already has a row, which stays and is
        // marked.
        note.deleted = true;
        note.changed = true;
        QVERIFY(project.model.persistPropertiesAndTypes(result));
        QCOMPARE(project.database.count(
                     QStringLiteral("zrtProperty WHERE IsDeleted = 1 AND StringValue IS NULL")),
            1);
    }

    // Plus infinity set through the value calls of scripts and web forms is stored as such.
    void infinitySetForObjectsIsKept()
    {
        // The test sets the number through the model's own call instead of writing the entry, so a
        // check or conversion on that path that loses infinity would be noticed before the save.
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey}), qPrintable(project.failure));
        const double inf = std::numeric_limits<double>::infinity();
        basic::ErrorCode result;
        // The objects are given by ID and the type by name and data type. The value must end up in
        // the same entry that LengthKey addresses, since entry() looks it up by that key right
        // after.
        project.model.setPropertyValueOfIds(result, {QStringLiteral("o1")},
            QStringLiteral("Length"), model::DataTypeDouble, model::DomainGeometry, inf, false,
            QString());
        QCOMPARE(result.code, 1);
        QCOMPARE(project.entry(LengthKey, QStringLiteral("o1")).value.toDouble(), inf);
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(project.stored(QStringLiteral("Formula"), QStringLiteral("o1")),
            QVariant(QStringLiteral("INF")));
        project.model.getPropertyHash().clear();
        QVERIFY(project.model.readCustomProperties());
        QCOMPARE(project.entry(LengthKey, QStringLiteral("o1")).value.toDouble(), inf);
    }

    // The table shows one row per type the selected objects have values of: rows whose objects
    // all have one first, the others greyed and not editable.
    void propertyTableRowsOfSelection()
    {
        // Walks the property table through an empty state, a mixed selection of two objects,
        // sorting and a change of selection. The values are only set in memory; nothing is saved
        // in this test.
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        DataRDBMS& model = project.model;
        basic::ErrorCode result;
        const Items o1({QStringLiteral("o1")});
        const Items both({QStringLiteral("o1"), QStringLiteral("o2")});
        // Asked before any type is linked to the variant, the list answers -4. This has to come
        // before link(), after which an empty selection is the remaining special case, with -2 and
        // no rows.
        model.updatePropertyList(result, o1.objects);
        QCOMPARE(result.code, -4);
        QVERIFY2(project.link({LengthKey, NoteKey}), qPrintable(project.failure));
        model.updatePropertyList(result, QList<model::Element*>());
        QCOMPARE(result.code, -2);
        QCOMPARE(model.rowCount(), 0);

        // Of the three notes one counts: that of o2 is deleted and o9 is not selected. Note
        // therefore covers one of two objects, while Length covers both. Count is set on both
        // objects but not linked, which leaves two rows in the table.
        project.set(NoteKey, QStringLiteral("o1"), QStringLiteral("only one"));
        project.set(NoteKey, QStringLiteral("o2"), QStringLiteral("gone")).deleted = true;
        project.set(NoteKey, QStringLiteral("o9"), QStringLiteral("not selected"));
        project.set(LengthKey, QStringLiteral("o1"), 2.5);
        project.set(LengthKey, QStringLiteral("o2"), 3.0);
        // Not linked to the variant.
        project.set(CountKey, QStringLiteral("o1"), 7);
        project.set(CountKey, QStringLiteral("o2"), 7);
        model.updatePropertyList(result, both.objects);
        QCOMPARE(result.code, 1);
        QCOMPARE(model.rowCount(), 2);
        // Column 0 holds the type's name and column 2 the value. Length comes first because both
        // objects have it, not because of its name.
        const QModelIndex length = model.index(0, 2);
        const QModelIndex note = model.index(1, 2);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Length"));
        // The selected objects have 2.5 and 3.0, so one cell cannot show a common value and holds
        // three dots. The note has a single live value and shows it, although o2 has none.
        QCOMPARE(model.data(length).toString(), QStringLiteral("..."));
        QCOMPARE(model.data(note).toString(), QStringLiteral("only one"));
        QCOMPARE(model.getRows().at(0).count, 2);
        QVERIFY(model.flags(length).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.flags(note).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
        // An invalid background means that the model asks for no special colour, so the view's own
        // is used. Only the row that not every object has gets the grey pair.
        QVERIFY(!model.data(length, Qt::BackgroundRole).isValid());
        QCOMPARE(model.data(note, Qt::BackgroundRole).value<QColor>(), QColor(250, 250, 250));
        QCOMPARE(model.data(note, Qt::ForegroundRole).value<QColor>(), QColor(150, 150, 150));
        // The tool tip of column 5 lists the differing values that the value cell hides behind its
        // dots. The number 3.0 appears there as 3.
        const QString values = model.data(model.index(0, 5), Qt::ToolTipRole).toString();
        QVERIFY(values.contains(QStringLiteral("<td>2.5</td>")));
        QVERIFY(values.contains(QStringLiteral("<td>3</td>")));
        // setData() has to refuse on its own and not rely on the flags, which only tell a view
        // what to offer. The entry is checked too, so a refusal that had already changed the value
        // would fail.
        QVERIFY(!model.setData(note, QStringLiteral("changed")));
        QCOMPARE(project.entry(NoteKey, QStringLiteral("o1")).value.toString(),
            QStringLiteral("only one"));

        // Sorting by a column without an order records it and moves nothing.
        model.sort(4, Qt::DescendingOrder);
        QCOMPARE(model.getSortColumn(), 4);
        QCOMPARE(model.getSortOrder(), int(Qt::DescendingOrder));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Length"));
        // Note now comes before Length although o2 has no note: a chosen order by name replaces
        // the default grouping that puts complete rows first.
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Note"));
        // A new selection keeps the order.
        model.updatePropertyList(result, o1.objects);
        // With o1 alone selected there is just one length, so the cell that showed dots now holds
        // 2.5.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Note"));
        QCOMPARE(model.data(model.index(1, 2)).toDouble(), 2.5);
        QVERIFY(!model.hasBackupFeature());
        QVERIFY(!model.hasCheckInOutFeature());
    }

    // An edited value goes to every selected object and, with immediate update, to the server.
    void propertyTableEditsAreWritten()
    {
        // Edits go through setData() only; no save is called after them, so whatever the server
        // holds at the end was written by the edits themselves.
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        DataRDBMS& model = project.model;
        QVERIFY2(project.link({LengthKey, CountKey, NoteKey}), qPrintable(project.failure));
        const QStringList objects {QStringLiteral("o1"), QStringLiteral("o2")};
        // Both objects get equal values and these are saved first. Each type is then complete for
        // the selection, which makes its row editable, and the later edits meet rows that already
        // exist.
        for (const QString& id : objects) {
            project.set(LengthKey, id, 1.0);
            project.set(CountKey, id, 1);
            project.set(NoteKey, id, QStringLiteral("a"));
        }
        basic::ErrorCode result;
        QVERIFY(model.persistPropertiesAndTypes(result));
        // The row numbers used below rest on this order: Count is 0, Length is 1 and Note is 2.
        model.sort(0, Qt::AscendingOrder);
        model.updatePropertyList(result, Items(objects).objects);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Count"));

        // A text that is no number is refused for the long type. The next one, 1099511627776, is 2
        // to the power of 40 and must pass without being cut to 32 bits.
        QVERIFY(!model.setData(model.index(0, 2), QStringLiteral("twelve")));
        QVERIFY(model.setData(model.index(0, 2), QStringLiteral("1099511627776")));
        QVERIFY(model.setData(model.index(1, 2), QStringLiteral("4.5")));
        // In the note a lone h is a shortcut: the model replaces it by the current date, in the
        // form yyyy-MM-dd.
        QVERIFY(model.setData(model.index(2, 2), QStringLiteral("h")));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(model.data(model.index(2, 2)).toString(), today);
        // A cleared changed flag on both objects shows that the edit reached the whole selection
        // and was saved at once.
        for (const QString& id : objects) {
            QVERIFY(!project.entry(LengthKey, id).changed);
            QCOMPARE(project.entry(CountKey, id).value.toLongLong(), qlonglong(1) << 40);
        }
        // One cell was edited, two rows must have changed: one for o1 and one for o2.
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty WHERE DoubleValue = 4.5")), 2);
        QCOMPARE(
            project.database.count(QStringLiteral("zrtProperty WHERE IntValue = 1099511627776")),
            2);
        QCOMPARE(project.database.count(
                     QStringLiteral("zrtProperty WHERE StringValue = '%1'").arg(today)),
            2);
    }

    // The provider answers the variant's live values, inherited from parents on request.
    void providerAnswersFromTheCache()
    {
        // Asks the provider interface about a child element and its parent, without saving
        // anything, so the answers come from the values held in memory.
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        DataRDBMS& model = project.model;
        QVERIFY2(project.link({LengthKey, CountKey, NoteKey}), qPrintable(project.failure));
        // The child keeps a pointer to its parent. Locals are destroyed in reverse order, so
        // declaring the parent first keeps it alive as long as the child.
        Folder parent(QStringLiteral("p"));
        Item child(QStringLiteral("c"), &parent);
        project.set(LengthKey, QStringLiteral("p"), 2.5);
        project.set(NoteKey, QStringLiteral("p"), QStringLiteral("parent's"));
        project.set(NoteKey, QStringLiteral("c"), QStringLiteral("own")).deleted = true;
        project.set(CountKey, QStringLiteral("c"), 4);

        // Starts as true so that the false expected below can only come from the call.
        bool onParent = true;
        model::IProperty* own = model.getProperty(
            &child, QStringLiteral("Count"), model::DataTypeLong, false, &onParent);
        QVERIFY(own);
        QCOMPARE(own->getValue().toLongLong(), qlonglong(4));
        // The second colour tells where a value comes from: blue for the object's own and dark
        // green for an inherited one.
        QCOMPARE(own->getColor2(), QColor(Qt::blue));
        QVERIFY(!onParent);
        // The same request without inheritance has to find nothing, because Length is set on the
        // parent only. Repeated with the flag set to true, it returns the parent's 2.5.
        QVERIFY(!model.getProperty(
            &child, QStringLiteral("Length"), model::DataTypeDouble, false, &onParent));
        model::IProperty* inherited = model.getProperty(
            &child, QStringLiteral("Length"), model::DataTypeDouble, true, &onParent);
        QVERIFY(inherited);
        QCOMPARE(inherited->getValue().toDouble(), 2.5);
        QCOMPARE(inherited->getColor2(), QColor(Qt::darkGreen));
        QVERIFY(onParent);
        // A deleted value counts as absent: the parent's shows through.
        inherited = model.getProperty(
            &child, QStringLiteral("Note"), model::DataTypeString, true, &onParent);
        QVERIFY(inherited);
        QCOMPARE(inherited->getValue().toString(), QStringLiteral("parent's"));
        QVERIFY(!model.getProperty(
            &child, QStringLiteral("Unknown"), model::DataTypeString, true, &onParent));

        // The list of an object's types is looser than getProperty(): it names Note although the
        // child's note is deleted, and it leaves out Length, which is only inherited. That makes
        // 2, while the question over all objects gives 3.
        QHash<QString, model::PropertyTypeKey> types;
        model.getPropertyTypesOfObject(QStringLiteral("c"), model::DomainAll, types);
        QCOMPARE(types.size(), 2);
        QVERIFY(types.contains(NoteKey) && types.contains(CountKey));
        types.clear();
        model.getPropertyTypes(model::DomainAll, types);
        QCOMPARE(types.size(), 3);
        QCOMPARE(model.getDomainMask(), 1);
        basic::ErrorCode error;
        // Starts at 5 so that the 0 expected afterwards proves that the call wrote it. The
        // provider reports that it deleted nothing.
        int deleted = 5;
        QCOMPARE(
            model.deletePropertyType(error,
                model::PropertyTypeKey(QStringLiteral("Note"), model::DataTypeString), 2, deleted),
            0);
        QCOMPARE(deleted, 0);

        // Closing must also end the answers from memory: the value found at the start is gone, and
        // the domain mask falls from 1 to 0.
        model.closeDB(1);
        QVERIFY(!model.getProperty(
            &child, QStringLiteral("Count"), model::DataTypeLong, false, &onParent));
        QCOMPARE(model.getDomainMask(), 0);
    }

    // The information table lists the stored values with their history, newest first.
    void informationTableShowsTheHistory()
    {
        // Goes through the messages for unsuitable selections first, then compares the generated
        // table with two saves of the same value.
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        DataRDBMS& model = project.model;
        QVERIFY2(project.link({LengthKey, NoteKey}), qPrintable(project.failure));
        QCOMPARE(model.getPropertyInfoHtml({}), QStringLiteral("No elements selected."));
        // The vector owns the elements and the list only points to them. Growing the vector moves
        // the unique_ptr objects but not the elements, so pointers already in the list stay valid.
        std::vector<std::unique_ptr<Item>> many;
        QList<model::Element*> objects;
        for (int i = 0; i < 26; ++i) {
            many.push_back(std::make_unique<Item>(QStringLiteral("m%1").arg(i)));
            objects.append(many.back().get());
        }
        QCOMPARE(
            model.getPropertyInfoHtml(objects), QStringLiteral("More than 25 elements selected."));
        // The 26 elements are one above the limit. Taking one off the list leaves 25, the largest
        // selection that still gives a table; the element itself stays owned by the vector.
        objects.removeLast();
        QVERIFY(model.getPropertyInfoHtml(objects).startsWith(QStringLiteral("<table")));

        Item wall(QStringLiteral("o1"));
        // The angle brackets check escaping: the history must contain &lt;first&gt; as text and no
        // tag of that name.
        project.set(NoteKey, QStringLiteral("o1"), QStringLiteral("<first>"));
        basic::ErrorCode result;
        QVERIFY(model.persistPropertiesAndTypes(result));
        // The second save updates the same row. This is what creates a history, with second as the
        // current value and the escaped first one below it.
        project.set(NoteKey, QStringLiteral("o1"), QStringLiteral("second"));
        QVERIFY(model.persistPropertiesAndTypes(result));
        // Added but not written: no row.
        project.set(LengthKey, QStringLiteral("o1"), 9.5);
        const QString html = model.getPropertyInfoHtml({&wall});
        QVERIFY2(html.contains(QStringLiteral("<td><b>Note</b> [xs:string]</td><td><b>second</b>")),
            qPrintable(html));
        QVERIFY(!html.contains(QStringLiteral("Length")));
        // History rows begin with two empty cells, which tells them apart from the row above that
        // carries the type's name and the current value.
        const int newest = html.indexOf(QStringLiteral("<tr><td></td><td></td><td>second</td>"));
        const int older
            = html.indexOf(QStringLiteral("<tr><td></td><td></td><td>&lt;first&gt;</td>"));
        // indexOf() returns -1 when nothing is found. Requiring newest to be above 0 and older
        // above newest therefore proves both that the two rows exist and that they are in the
        // right order.
        QVERIFY2(newest > 0 && older > newest, qPrintable(html));

        model.closeDB(1);
        QCOMPARE(model.getPropertyInfoHtml({&wall}), QStringLiteral("No database connection."));
    }

    // The numbers are those for which toColumnValues() gives an invalid value. The row names say
    // which driver and which number failed.
    void unstorableNumberFailsTheWholeSave_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<double>("number");
        QTest::newRow("QMYSQL minus infinity") << false << -std::numeric_limits<double>::infinity();
        QTest::newRow("QMYSQL not a number") << false << std::nan("");
        QTest::newRow("ODBC minus infinity") << true << -std::numeric_limits<double>::infinity();
    }
    // A storable note and an unstorable number are saved together, so that the refusal of one can
    // be seen to hold back the other.
    void unstorableNumberFailsTheWholeSave()
    {
        QFETCH(bool, odbc);
        QFETCH(double, number);
        PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        project.set(NoteKey, QStringLiteral("o1"), QStringLiteral("kept"));
        project.set(LengthKey, QStringLiteral("o1"), number);
        basic::ErrorCode result;
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QCOMPARE(result.code, -1);
        // No row at all may remain, not even the note, which could have been stored on its own.
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty")), 0);
        // Nothing counts as saved: both values are written by the next save once mended.
        QVERIFY(project.entry(NoteKey, QStringLiteral("o1")).changed);
        QVERIFY(!project.entry(NoteKey, QStringLiteral("o1")).inDatabase);
        // The number is replaced directly in the entry. Its changed flag is still set from the
        // refused save, so the next save takes it along with the note: two rows.
        project.entry(LengthKey, QStringLiteral("o1")).value = 1.0;
        QVERIFY(project.model.persistPropertiesAndTypes(result));
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty")), 2);
    }

    void rollbackLeavesValuesUnsaved_data() { addDriverRows(); }
    // Covers the two kinds of entry that a rollback has to treat differently: o1 with a row from
    // an earlier save and o2, which is new inside the transaction.
    void rollbackLeavesValuesUnsaved()
    {
        QFETCH(bool, odbc);
        PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey}), qPrintable(project.failure));
        domainRdbms::TransactionHandler* handler = project.model.getTransactionHandler();
        basic::ErrorCode result;
        project.set(LengthKey, QStringLiteral("o1"), 1.0);
        QVERIFY(project.model.persistPropertiesAndTypes(result));
        project.set(LengthKey, QStringLiteral("o1"), 2.0);
        project.set(LengthKey, QStringLiteral("o2"), 3.0);
        // The save below runs inside this outer transaction. It reports success, yet its rows are
        // not final until the handler commits, so the flags must follow the handler's outcome and
        // not the save alone.
        QVERIFY(handler->beginTransaction(result));
        QVERIFY(project.model.persistPropertiesAndTypes(result));
        QVERIFY(handler->rollbackTransaction());
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")).toDouble(), 1.0);
        // After the rollback o1 holds 1.0 on the server and 2.0 in memory, so it counts as changed
        // but still has its row. The row of o2 was undone: were inDatabase left set, the next save
        // would look for a row that does not exist.
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).changed);
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).inDatabase);
        QVERIFY(!project.entry(LengthKey, QStringLiteral("o2")).inDatabase);
        // The same edits go in without being set again, one as an update and one as an insert,
        // which shows that the restored flags are enough.
        QVERIFY(project.model.persistPropertiesAndTypes(result));
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")).toDouble(), 2.0);
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o2")).toDouble(), 3.0);
    }

    // A second client works on the same project through a connection of its own.
    void secondClient_data() { addDriverRows(); }
    // Plays the other client with raw statements on project.database. The steps build on each
    // other: each leaves the rows and flags that the next one starts from.
    void secondClient()
    {
        QFETCH(bool, odbc);
        PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey}), qPrintable(project.failure));
        basic::ErrorCode result;
        project.set(LengthKey, QStringLiteral("o1"), 1.0);
        project.set(LengthKey, QStringLiteral("o2"), 1.0);
        QVERIFY(project.model.persistPropertiesAndTypes(result));

        // Both edit o1; the other client also edits o2 and we edit o3: our edit of o1 meets
        // the other user's and is refused, naming him; ours of o3 and his of o2 stay.
        QVERIFY(project.database.run(
            QStringLiteral("UPDATE zrtProperty SET DoubleValue = 5, UpdatedBy = "
                           "'other@example.com' WHERE ObjectID IN ('o1', 'o2')")));
        // The model last saw 1.0 for o1, while the row now holds 5 and another name in UpdatedBy.
        // Writing 7.0 now would drop an edit that this user never saw.
        project.set(LengthKey, QStringLiteral("o1"), 7.0);
        project.set(LengthKey, QStringLiteral("o3"), 9.0);
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QCOMPARE(result.code, -6);
        QVERIFY2(result.text.contains(QStringLiteral("changed by other@example.com")),
            qPrintable(result.text));
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")).toDouble(), 5.0);
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).changed);
        // After reading the values again the edit goes in over the other user's, with one
        // history row per update.
        QVERIFY(project.model.readCustomProperties());
        QCOMPARE(project.entry(LengthKey, QStringLiteral("o1")).value, QVariant(5.0));
        // Reading replaced the unsaved 7.0 by the 5.0 on the server, so both edits have to be
        // entered again before the save.
        project.set(LengthKey, QStringLiteral("o1"), 7.0);
        project.set(LengthKey, QStringLiteral("o3"), 9.0);
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")).toDouble(), 7.0);
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o2")).toDouble(), 5.0);
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o3")).toDouble(), 9.0);
        // The two rows belong to the other client's update to 5 and the later one to 7. Neither
        // the insert nor the refused save left one. The first came from a raw statement, so the
        // history is not written by the model.
        QCOMPARE(
            project.database.count(QStringLiteral("zrtPropertyHistory WHERE ObjectID = 'o1'")), 2);
        // Our own saves follow each other without reading again.
        project.set(LengthKey, QStringLiteral("o1"), 8.0);
        // The save just before changed the row as well. The model has to take note of its own
        // write, or it would mistake it for another user's and refuse this one.
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        // A value the other user added first is not taken for ours.
        QVERIFY(project.database.run(QStringLiteral(
            "INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, ProjectVariantRecID, "
            "DomainRecID, DoubleValue, CreatedBy, UpdatedBy, IsDeleted) SELECT "
            "PropertyTypeRecID, 'o4', ProjectVariantRecID, DomainRecID, 4, 'other@example.com', "
            "'other@example.com', 0 FROM zrtProperty WHERE ObjectID = 'o2'")));
        // The model has no stored value for o4 and treats this as a new one, while a row with 4 is
        // already there. It must neither be overwritten nor be counted as saved.
        project.set(LengthKey, QStringLiteral("o4"), 6.0);
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QVERIFY2(
            result.text.contains(QStringLiteral("added by another user")), qPrintable(result.text));
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o4")).toDouble(), 4.0);
        // Gives up the refused edit of o4. It would otherwise be part of the next save and fail it
        // for a reason that has nothing to do with the missing row of o1.
        project.entry(LengthKey, QStringLiteral("o4")).changed = false;

        // The other client removes o1's row: our update is not reported as saved.
        QVERIFY(
            project.database.run(QStringLiteral("DELETE FROM zrtProperty WHERE ObjectID = 'o1'")));
        project.set(LengthKey, QStringLiteral("o1"), 9.0);
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QCOMPARE(result.code, -1);
        QVERIFY(result.text.contains(QStringLiteral("another user")));
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).changed);
    }

    // Cyrillic, Chinese and emoji in values, type names and project names reach the server as
    // they are and come back, on a server whose default character set is latin1, also after a
    // database made with the server's default character set is opened again.
    void textInEveryScriptRoundTrips_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("QMYSQL") << false << false;
        QTest::newRow("ODBC") << true << false;
        QTest::newRow("QMYSQL, older tables") << false << true;
    }
    // Compares bytes on the server as well as texts in the model. With upgrade set, the tables are
    // first taken back to latin1 and the database is opened again, before the same texts are
    // written.
    void textInEveryScriptRoundTrips()
    {
        QFETCH(bool, odbc);
        QFETCH(bool, upgrade);
        PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        DataRDBMS& model = project.model;
        ServerDatabase& database = project.database;
        basic::ErrorCode result;
        // Counts the text columns of the project's tables that use a character set other than
        // utf8mb4. It is expected to be 0 both for new tables and after the database is opened
        // again.
        const QString outsideUtf8 = QStringLiteral(
            "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME LIKE "
            "'zrt%' AND CHARACTER_SET_NAME IS NOT NULL AND CHARACTER_SET_NAME <> 'utf8mb4'");
        const QString caseSensitive = QStringLiteral(
            "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND COLLATION_NAME = "
            "'utf8mb4_bin'");
        QCOMPARE(database.count(outsideUtf8), 0);
        // The number of columns with the binary collation is kept for comparison: converting the
        // tables must not turn a case-sensitive column into one that ignores case.
        const int caseSensitiveColumns = database.count(caseSensitive);
        QVERIFY(caseSensitiveColumns > 0);
        // Logging out and in again starts a fresh session on the project, so later comparisons see
        // what was stored. Project login is tried only after a successful user login, which leaves
        // the first failure in result.
        const auto loginAgain = [&]() {
            model.logout();
            model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
            if (result.code == 1)
                model.projectLogin(result, QStringLiteral("P-1"), 1);
            return result.code == 1;
        };
        // The statements are gathered first and run afterwards, because running them changes the
        // catalogue tables they are built from.
        if (upgrade) {
            // The text columns as a server with latin1 default made them before, joined by the
            // same foreign keys.
            QStringList downgrades;
            QStringList keys;
            QSqlQuery read = database.admin();
            QVERIFY(read.exec(QStringLiteral(
                "SELECT CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME, REFERENCED_TABLE_NAME, "
                "REFERENCED_COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE "
                "TABLE_SCHEMA = DATABASE() AND REFERENCED_TABLE_NAME IS NOT NULL")));
            // The foreign keys have to go before the columns are altered, since the server refuses
            // to change the character set of a column that takes part in one. The statements that
            // restore them are kept in a list of their own and run last.
            while (read.next()) {
                downgrades << QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2")
                                  .arg(read.value(1).toString(), read.value(0).toString());
                keys << QStringLiteral("ALTER TABLE %2 ADD CONSTRAINT %1 FOREIGN KEY (%3) "
                                       "REFERENCES %4 (%5)")
                            .arg(read.value(0).toString(), read.value(1).toString(),
                                read.value(2).toString(), read.value(3).toString(),
                                read.value(4).toString());
            }
            // Without this check an empty result would make the count of keys at the end compare 0
            // with 0 and prove nothing.
            QVERIFY(!keys.isEmpty());
            // Selects only columns with the usual collation, so the case-sensitive ones keep
            // theirs, and only base tables, since the columns of a view cannot be modified.
            QVERIFY(read.exec(QStringLiteral(
                "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE FROM "
                "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND COLLATION_NAME = "
                "'utf8mb4_unicode_520_ci' AND TABLE_NAME IN (SELECT TABLE_NAME FROM "
                "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = "
                "'BASE TABLE')")));
            // MODIFY replaces the whole definition of a column. Type and nullability are therefore
            // repeated from the catalogue; a column given without NOT NULL would become nullable.
            while (read.next())
                downgrades << QStringLiteral("ALTER TABLE %1 MODIFY %2 %3 CHARACTER SET latin1 %4")
                                  .arg(read.value(0).toString(), read.value(1).toString(),
                                      read.value(2).toString(),
                                      read.value(3).toString() == "NO" ? "NOT NULL" : "NULL");
            read.finish();
            // The joined list gives the order that the server accepts: drop the keys, alter the
            // columns, add the keys again.
            for (const QString& statement : downgrades + keys) {
                QSqlQuery downgrade = database.admin();
                QVERIFY2(downgrade.exec(statement), qPrintable(downgrade.lastError().text()));
            }
            const int keyCount = keys.size();
            // Confirms that the downgrade took effect. Otherwise the checks after opening the
            // database would pass without any conversion having been needed.
            QVERIFY(database.count(outsideUtf8) > 0);
            // Opening the database again is what brings the tables back to utf8mb4. The session
            // ended with the close, so a login has to follow before the project can be used.
            model.closeDB(1);
            model.openDB(result, database.connection, false);
            QVERIFY2(result.code == 1, qPrintable(result.text));
            QVERIFY(loginAgain());
            QCOMPARE(database.count(outsideUtf8), 0);
            QCOMPARE(database.count(caseSensitive), caseSensitiveColumns);
            // The conversion has to drop or work around the same foreign keys. An equal count
            // shows that all of them are there again afterwards.
            QCOMPARE(database.count(QStringLiteral(
                         "information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND "
                         "REFERENCED_TABLE_NAME IS NOT NULL")),
                keyCount);
        }
        // Texts are compared as HEX() of the stored bytes. If both directions converted wrongly in
        // the same way, a text read back through the same connection would look right; the bytes
        // would not. The first letter of the type name below, for example, has to be stored as
        // D094.
        const QString hex = QStringLiteral("SELECT HEX(%1) FROM %2");
        const auto utf8Hex = [](const QString& text) {
            return QVariant(QString::fromLatin1(text.toUtf8().toHex().toUpper()));
        };

        // The emoji takes four bytes in UTF-8, which the server's three-byte utf8 cannot hold, so
        // the text covers more than the Cyrillic and Chinese letters would.
        const QString typeName = QStringLiteral("Длина 长度 📏");
        model.createPropertyType(result, typeName, model::DataTypeString, QString(), 1, true);
        QVERIFY2(result.code == 1, qPrintable(result.text));
        // A type's key is its name, two hash signs and the name of its data type. It has to be
        // built from the same text, because set() and entry() below find the type by it.
        const QString typeKey = typeName + QStringLiteral("##xs:string");
        QCOMPARE(database.value(hex.arg("Name",
                     "zrtPropertyType WHERE RecID = (SELECT MAX(RecID) "
                     "FROM zrtPropertyType)")),
            utf8Hex(typeName));
        const QString projectName = QStringLiteral("Мост 桥 🌉");
        model.createProject(result, QStringLiteral("P-2"), projectName, QString());
        QVERIFY2(result.code == 1, qPrintable(result.text));
        QCOMPARE(database.value(hex.arg("Name",
                     "zrtProject WHERE RecID = (SELECT ProjectRecID FROM "
                     "zrtProjectVariant WHERE ClientProjectID = 'P-2')")),
            utf8Hex(projectName));

        QVERIFY2(project.link({NoteKey, typeKey}), qPrintable(project.failure));
        const QString text = QStringLiteral("Привет, 你好 🙂🏗️");
        project.set(NoteKey, QStringLiteral("o1"), text);
        project.set(typeKey, QStringLiteral("o2"), QStringLiteral("𝄞 ✓"));
        QVERIFY2(model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(database.value(hex.arg("StringValue", "zrtProperty WHERE ObjectID = 'o1'")),
            utf8Hex(text));

        // The new login makes the model load types and values from the server, so the comparisons
        // below are not answered by what was set above.
        QVERIFY(loginAgain());
        QCOMPARE(project.entry(NoteKey, QStringLiteral("o1")).value, QVariant(text));
        QVERIFY(model.propertyTypeModel()->getSavedTypes().contains(typeKey));
        QCOMPARE(
            project.entry(typeKey, QStringLiteral("o2")).value, QVariant(QStringLiteral("𝄞 ✓")));
    }

    // While another user's save holds a value's row, an edit of it waits a few seconds, not the
    // server's minute, and tells the user so without any statement text; the edit stays to be
    // saved again.
    void anotherUsersOpenSaveIsWaitedForBriefly_data() { addDriverRows(); }
    // A transaction opened by the other client keeps the row locked while the model tries to save
    // the same value.
    void anotherUsersOpenSaveIsWaitedForBriefly()
    {
        QFETCH(bool, odbc);
        PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey}), qPrintable(project.failure));
        basic::ErrorCode result;
        project.set(LengthKey, QStringLiteral("o1"), 1.0);
        QVERIFY(project.model.persistPropertiesAndTypes(result));

        // The transaction stays open between the run() calls, so the update below keeps its lock
        // on the row of o1 until the ROLLBACK further down.
        QVERIFY(project.database.run(QStringLiteral("START TRANSACTION")));
        QVERIFY(project.database.run(
            QStringLiteral("UPDATE zrtProperty SET DoubleValue = 5 WHERE ObjectID = 'o1'")));
        project.set(LengthKey, QStringLiteral("o1"), 2.0);
        // The limit of 10000 ms is well below the server's usual lock timeout, so the test fails
        // if the model leaves the waiting to the server's default.
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QVERIFY2(waited.elapsed() < 10000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(result.code, -1);
        QVERIFY2(result.text.startsWith(QStringLiteral("Another user is saving")),
            qPrintable(result.text));
        // Looks for typical parts of a statement or driver message. The user should read who is in
        // the way and not how the program stores values.
        for (const char* word : {"UPDATE", "SELECT", "zrtProperty", "Query"})
            QVERIFY2(!result.text.contains(QLatin1String(word)), qPrintable(result.text));
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).changed);

        // Ending the other transaction without a commit frees the row and discards the 5. The row
        // is again as the model last saw it, so the repeated save meets no conflict.
        QVERIFY(project.database.run(QStringLiteral("ROLLBACK")));
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")), QVariant(2.0));
    }

    // Values are written with the property permissions of the user's roles in the variant, and
    // the variant's data with his project permission: a reader changes neither.
    void valueWritesFollowThePropertyPermissions()
    {
        // The administrator's session prepares a value, two roles and two users; after that each
        // user logs in and tries the same kinds of change.
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey, NoteKey}), qPrintable(project.failure));
        DataRDBMS& model = project.model;
        basic::ErrorCode result;
        project.set(LengthKey, QStringLiteral("o1"), 1.0);
        QVERIFY(model.persistPropertiesAndTypes(result));
        const QUuid variant = model.getActiveProject()->variant.RecID;
        // The parameters named project and property are permission numbers and hide the outer
        // project inside the lambda. The two roles differ just in these two numbers; the four
        // between them are the same.
        const auto makeRole = [&](const QString& name, int project, int property) {
            domainRdbms::RoleData role;
            role.name = name;
            role.permissions.setPermissions(project, 1, 1, 1, 1, property);
            return model.createRole(result, role);
        };
        const QUuid readerRole = makeRole(QStringLiteral("Reader"), 1, 0);
        const QUuid writerRole = makeRole(QStringLiteral("Writer"), 2, 2);
        QVERIFY(!readerRole.isNull() && !writerRole.isNull());
        // Users and their roles in this variant are created before loginAs() replaces the session
        // that is allowed to do it. A password is pw- followed by the user's ID, a rule that
        // loginAs() relies on.
        for (const auto& [id, role] : {std::pair {"reader@example.com", readerRole},
                 std::pair {"writer@example.com", writerRole}}) {
            domainRdbms::UserData user {QLatin1String(id)};
            user.setPassword(QStringLiteral("pw-") + QLatin1String(id));
            user.globalPermissions.setPermissions(1, 0, 0, 1);
            const QUuid recId = model.createUser(result, user);
            QVERIFY2(!recId.isNull(), qPrintable(result.text));
            model.addUserRole(result, recId, role, variant);
            QCOMPARE(result.code, 1);
        }
        const auto loginAs = [&](const QString& id) {
            model.logout();
            model.login(result, id, QStringLiteral("pw-") + id);
            if (result.code == 1)
                model.projectLogin(result, QStringLiteral("P-1"), 1);
            return result.code == 1;
        };
        const QString info = QStringLiteral("SELECT Info FROM zrtProjectVariant");

        QVERIFY(loginAs(QStringLiteral("reader@example.com")));
        project.set(LengthKey, QStringLiteral("o1"), 5.0);
        QVERIFY(!model.persistPropertiesAndTypes(result));
        QCOMPARE(result.code, -4);
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")), QVariant(1.0));
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).changed);
        // Beginning to write a project also saves the collected values. Left as changed, the
        // refused 5.0 would make the next step fail because of the property and hide what it
        // tests.
        project.entry(LengthKey, QStringLiteral("o1")).changed = false;
        // Saving what he opened changes nothing and passes; new project data is refused.
        const QVariantMap opened = model.getActiveProject()->variant.data.projectInfo;
        model.beginWritingProject(
            result, opened, model.getActiveProject()->variant.data.locationData, {}, {});
        QVERIFY2(result.code >= 1, qPrintable(result.text));
        model.finishWritingProject(result);
        QCOMPARE(result.code, 1);
        const QVariantMap taken {{QStringLiteral("Number"), QStringLiteral("B-99")}};
        model.beginWritingProject(result, taken, {}, {}, {});
        QCOMPARE(result.code, -4);
        // A refused start leaves no write open, so there is nothing to finish before the next user
        // logs in.
        QVERIFY(!model.isWritingProject());
        QVERIFY(!project.database.value(info).toString().contains(QStringLiteral("B-99")));

        QVERIFY(loginAs(QStringLiteral("writer@example.com")));
        project.set(LengthKey, QStringLiteral("o1"), 6.0);
        QVERIFY2(model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")), QVariant(6.0));
        // The same data that the reader was refused is accepted for the writer. The Info column is
        // read after finishing, when the transaction has ended.
        model.beginWritingProject(result, taken, {}, {}, {});
        QCOMPARE(result.code, 1);
        model.finishWritingProject(result);
        QCOMPARE(result.code, 1);
        QVERIFY(project.database.value(info).toString().contains(QStringLiteral("B-99")));
    }

    // A value of a type that another user removed would be stored and never read again: the
    // save is refused with a message and the value stays unsaved.
    void valuesOfARemovedTypeAreRefused_data()
    {
        // Each row is a statement run behind the model's back. The type itself marked, its link
        // removed or its link marked must all lead to the same message.
        QTest::addColumn<QString>("removal");
        QTest::newRow("type deleted")
            << QStringLiteral("UPDATE zrtPropertyType SET IsDeleted = 1 WHERE Name = 'Note'");
        // As the type table of the program removes a type from the variant.
        QTest::newRow("link deleted")
            << QStringLiteral("DELETE FROM zrtLinkProjectVariantPropertyType WHERE "
                              "PropertyTypeRecID = (SELECT RecID FROM zrtPropertyType WHERE Name "
                              "= 'Note')");
        QTest::newRow("link marked")
            << QStringLiteral("UPDATE zrtLinkProjectVariantPropertyType SET IsDeleted = 1 WHERE "
                              "PropertyTypeRecID = (SELECT RecID FROM zrtPropertyType WHERE Name "
                              "= 'Note')");
    }
    // The note is stored first, so the removal meets both cases in one save: an update of the row
    // of o1 and an insert for o2.
    void valuesOfARemovedTypeAreRefused()
    {
        QFETCH(QString, removal);
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey, NoteKey}), qPrintable(project.failure));
        basic::ErrorCode result;
        project.set(NoteKey, QStringLiteral("o1"), QStringLiteral("kept"));
        QVERIFY(project.model.persistPropertiesAndTypes(result));
        QVERIFY(project.database.run(removal));
        // The model still knows the type from before the removal and accepts both edits in memory.
        // The save has to ask the server whether the type is still there.
        project.set(NoteKey, QStringLiteral("o1"), QStringLiteral("changed"));
        project.set(NoteKey, QStringLiteral("o2"), QStringLiteral("new"));
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QCOMPARE(result.code, -6);
        QCOMPARE(result.text,
            QStringLiteral("The Property Type 'Note' was removed by another user: its values were "
                           "not saved."));
        QVERIFY(project.entry(NoteKey, QStringLiteral("o2")).changed);
        // The insert for o2 left no row and o1 keeps its earlier text, so neither half of the save
        // went through.
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty")), 1);
        QCOMPARE(project.stored(QStringLiteral("StringValue"), QStringLiteral("o1")),
            QVariant(QStringLiteral("kept")));
    }

    // An object ID the database cannot store is refused with a message that says why, instead
    // of being saved under another ID (the drivers cut a text at its first NUL) or failing with
    // the server's words (one longer than the column).
    void objectIdsTheDatabaseCannotStoreAreRefused_data()
    {
        // The message is only the beginning of the expected text; the test compares with
        // startsWith(), which leaves room for what follows.
        QTest::addColumn<QString>("objectId");
        QTest::addColumn<QString>("message");
        // The ID is put together around a real NUL character. Cut at that point it would read o1,
        // a valid ID of a different object.
        QTest::newRow("NUL") << QStringLiteral("o1") + QChar(0) + QStringLiteral("x")
                             << QStringLiteral("An object ID holds a NUL character");
        QTest::newRow("too long") << QString(5000, QLatin1Char('o'))
                                  << QStringLiteral("An object ID is longer than the 255 "
                                                    "characters the database stores: the values "
                                                    "of 'Note");
    }
    void objectIdsTheDatabaseCannotStoreAreRefused()
    {
        QFETCH(QString, objectId);
        QFETCH(QString, message);
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({NoteKey}), qPrintable(project.failure));
        basic::ErrorCode result;
        project.set(NoteKey, objectId, QStringLiteral("lost"));
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QCOMPARE(result.code, -5);
        QVERIFY2(result.text.startsWith(message), qPrintable(result.text));
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty")), 0);
    }

    // Saving the project is one transaction around the variant's data, the collected values and
    // the models; a failed save keeps the values for the next one.
    void savingTheProjectIsOneTransaction()
    {
        // Goes through a save that is given up and then one that succeeds, with the same data, and
        // looks at the rows through project.database in between.
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey}), qPrintable(project.failure));
        DataRDBMS& model = project.model;
        project.set(LengthKey, QStringLiteral("o1"), 4.5);
        const QVariantMap info {{QStringLiteral("Number"), QStringLiteral("B-17")}};
        basic::ErrorCode result;
        model.beginWritingProject(result, info, {}, {}, {QStringLiteral("m1")});
        QCOMPARE(result.code, 1);
        QVERIFY(model.isWritingProject());
        // Written in the open transaction: not yet seen by others.
        QVERIFY(!project.entry(LengthKey, QStringLiteral("o1")).changed);
        // At this moment the two sides differ on purpose: the entry already counts as saved, while
        // the other connection sees no row before the commit.
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty")), 0);
        // The code passed to finishWritingProject() decides the outcome. A negative one, as left
        // by a failed step in between, makes it roll back and is handed back unchanged.
        result = basic::ErrorCode(-1, QString());
        model.finishWritingProject(result);
        QCOMPARE(result.code, -1);
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty")), 0);
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).changed);
        QVERIFY(!project.database.value(QStringLiteral("SELECT Info FROM zrtProjectVariant"))
                     .toString()
                     .contains(QStringLiteral("B-17")));

        // Nothing is set again: the rollback marked the value as changed, so the second attempt
        // collects it by itself.
        model.beginWritingProject(result, info, {}, {}, {QStringLiteral("m1")});
        QCOMPARE(result.code, 1);
        model.finishWritingProject(result);
        QCOMPARE(result.code, 1);
        QVERIFY(!model.isWritingProject());
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")).toDouble(), 4.5);
        QVERIFY(!project.entry(LengthKey, QStringLiteral("o1")).changed);
        QVERIFY(project.database.value(QStringLiteral("SELECT Info FROM zrtProjectVariant"))
                    .toString()
                    .contains(QStringLiteral("B-17")));
        // With no write open, finishing is an error and gives -1, even though the code passed in
        // was 1.
        model.finishWritingProject(result);
        QCOMPARE(result.code, -1);
    }

    // Many new values go in statements of many rows each: every value comes back as it was,
    // whatever its characters, and a statement the server refuses after others of the same save
    // leaves none of them.
    void batchedSaveReadsBackExactly_data() { addDriverRows(); }
    // Two types with many values each are saved, first against a row that blocks them and then
    // without it.
    void batchedSaveReadsBackExactly()
    {
        QFETCH(bool, odbc);
        PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey, NoteKey}), qPrintable(project.failure));
        // Two full batches and 100 rows more, so that each type needs several statements and the
        // last one is only partly filled.
        constexpr int Objects = 2 * DataRDBMS::InsertBatch + 100;
        // Pads the number to four digits, for example o0007, so that the IDs have equal length and
        // sort as text in the order of their numbers.
        const auto objectId = [](int n) { return QStringLiteral("o%1").arg(n, 4, 10, QChar('0')); };
        // Holds the characters that are hard to pass on: both kinds of quotes, a backslash, emoji
        // and a NUL with more text after it. The number makes each text different, so mixed-up
        // rows would show.
        const auto text = [](int n) {
            return QStringLiteral("it's \"%1\" \\ 🙂🏗️ ").arg(n) + QChar(0)
                + QStringLiteral("; DROP TABLE zrtProperty; --");
        };
        for (int n = 0; n < Objects; ++n) {
            // Steps of a quarter have an exact binary form, so the numbers can be compared after
            // the round trip without rounding. They start at -100.
            project.set(LengthKey, objectId(n), n * 0.25 - 100);
            project.set(NoteKey, objectId(n), text(n));
        }
        // Another user's row of an object of the last statement of a type.
        const QString late = objectId(Objects - 10);
        ServerDatabase& database = project.database;
        QVERIFY(database.run(
            QStringLiteral("INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, "
                           "ProjectVariantRecID, DomainRecID, StringValue, CreatedOn, CreatedBy, "
                           "UpdatedOn, UpdatedBy, IsDeleted) SELECT RecID, '%1', '%2', "
                           "'unknown', 'theirs', NOW(), 'other', NOW(), 'other', 0 FROM "
                           "zrtPropertyType WHERE Name = 'Note'")
                .arg(late,
                    domainRdbms::recIdText(project.model.getActiveProject()->variant.RecID))));
        basic::ErrorCode result;
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QVERIFY2(
            result.text.contains(QStringLiteral("added by another user")), qPrintable(result.text));
        // The one row left is the other user's. The lengths and the earlier batches of notes were
        // sent without a conflict and still have to disappear.
        QCOMPARE(database.count(QStringLiteral("zrtProperty")), 1);
        for (const QString& key : {LengthKey, NoteKey}) {
            QVERIFY(project.entry(key, objectId(0)).changed);
            QVERIFY(!project.entry(key, objectId(0)).inDatabase);
        }

        // Removes the blocking row. The entries are untouched since the refusal, so the same save
        // now has to go through whole.
        QVERIFY(database.run(QStringLiteral("DELETE FROM zrtProperty")));
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(database.count(QStringLiteral("zrtProperty")), 2 * Objects);
        // The rows at the ends of the statements hold the text as it was, byte for byte.
        for (const int n : {0, DataRDBMS::InsertBatch - 1, DataRDBMS::InsertBatch, Objects - 1})
            QCOMPARE(database.value(QStringLiteral("SELECT HEX(StringValue) FROM zrtProperty "
                                                   "WHERE ObjectID = '%1' AND StringValue IS NOT "
                                                   "NULL")
                                        .arg(objectId(n))),
                QVariant(QString::fromLatin1(text(n).toUtf8().toHex().toUpper())));
        // Forces the values to come from the server. The size check then makes sure that entry()
        // below finds loaded values for each object.
        project.model.getPropertyHash().clear();
        QVERIFY(project.model.readCustomProperties());
        QCOMPARE(project.model.getPropertyHash().value(NoteKey).size(), Objects);
        // Over ODBC too the text comes back whole, past its NUL characters.
        for (int n = 0; n < Objects; ++n) {
            QCOMPARE(project.entry(LengthKey, objectId(n)).value.toDouble(), n * 0.25 - 100);
            QCOMPARE(project.entry(NoteKey, objectId(n)).value.toString(), text(n));
        }
    }

    // Stored values are checked against their rows many at a time: another user's change of one
    // row of a later statement refuses the whole save, naming him, and nothing of it is kept.
    void batchedEditsMeetAnotherUsersChange_data() { addDriverRows(); }
    // The counterpart for updates: all rows exist first, then one of them is changed by the other
    // client before the model edits them all.
    void batchedEditsMeetAnotherUsersChange()
    {
        QFETCH(bool, odbc);
        PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({LengthKey}), qPrintable(project.failure));
        constexpr int Objects = 2 * DataRDBMS::InsertBatch + 100;
        const auto objectId = [](int n) { return QStringLiteral("o%1").arg(n, 4, 10, QChar('0')); };
        basic::ErrorCode result;
        for (int n = 0; n < Objects; ++n)
            project.set(LengthKey, objectId(n), double(n));
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        ServerDatabase& database = project.database;
        QVERIFY(database.run(QStringLiteral("UPDATE zrtProperty SET DoubleValue = -1, UpdatedBy = "
                                            "'other@example.com' WHERE ObjectID = '%1'")
                                 .arg(objectId(Objects - 10))));
        const QString edited = QStringLiteral("zrtProperty WHERE DoubleValue = %1");
        // The value 0.5 occurs nowhere else, since the rows hold whole numbers and the other
        // user's -1. Counting it therefore tells exactly how many edits were kept.
        for (int n = 0; n < Objects; ++n)
            project.set(LengthKey, objectId(n), 0.5);
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QCOMPARE(result.code, -6);
        // The message has to name the user and the object, because among several hundred edits
        // nobody could find the conflict otherwise.
        QVERIFY2(result.text.contains(QStringLiteral("other@example.com"))
                && result.text.contains(objectId(Objects - 10)),
            qPrintable(result.text));
        QCOMPARE(database.count(edited.arg(0.5)), 0);
        QVERIFY(project.entry(LengthKey, objectId(0)).changed);

        // Read again, the edits of every row land.
        QVERIFY(project.model.readCustomProperties());
        QCOMPARE(project.entry(LengthKey, objectId(Objects - 10)).value.toDouble(), -1.0);
        // Reading replaced the edits by the stored values, so they are entered again for all
        // objects.
        for (int n = 0; n < Objects; ++n)
            project.set(LengthKey, objectId(n), 0.5);
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(database.count(edited.arg(0.5)), Objects);
        // One row for each own update and one for the other user's. The refused save adds none,
        // because its history went with the rollback.
        QCOMPARE(database.count(QStringLiteral("zrtPropertyHistory")), Objects + 1);
    }

    // A save the user may make only in part is refused whole: the values of the type he may
    // write, already sent in statements of their own, are not kept either.
    void partlyPermittedSaveWritesNothing()
    {
        // The user may write Count but not Length and tries both at once; afterwards the allowed
        // part is saved alone.
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({CountKey, LengthKey}), qPrintable(project.failure));
        DataRDBMS& model = project.model;
        ServerDatabase& database = project.database;
        constexpr int Objects = DataRDBMS::InsertBatch + 100;
        const auto objectId = [](int n) { return QStringLiteral("o%1").arg(n, 4, 10, QChar('0')); };
        basic::ErrorCode result;
        for (int n = 0; n < Objects; ++n)
            project.set(LengthKey, objectId(n), 1.0);
        QVERIFY(model.persistPropertiesAndTypes(result));
        const QUuid variant = model.getActiveProject()->variant.RecID;
        domainRdbms::RoleData counter;
        counter.name = QStringLiteral("Counter");
        // The last number is the role's general property permission, as in the roles of the
        // permission test. The row inserted below lifts it to 2 for Count alone.
        counter.permissions.setPermissions(1, 1, 1, 1, 1, 0);
        const QUuid role = model.createRole(result, counter);
        QVERIFY(!role.isNull());
        QVERIFY(database.run(QStringLiteral(
            "INSERT INTO zrtPropertyPermission (PropertyTypeRecID, ProjectVariantRecID, RoleRecID, "
            "Permission) SELECT RecID, '%1', '%2', 2 FROM zrtPropertyType WHERE Name = 'Count'")
                                 .arg(domainRdbms::recIdText(variant),
                                     domainRdbms::recIdText(role))));
        domainRdbms::UserData user {QStringLiteral("counter@example.com")};
        user.setPassword(QStringLiteral("pw-counter"));
        user.globalPermissions.setPermissions(1, 0, 0, 1);
        const QUuid userRecId = model.createUser(result, user);
        QVERIFY2(!userRecId.isNull(), qPrintable(result.text));
        model.addUserRole(result, userRecId, role, variant);
        QCOMPARE(result.code, 1);
        // The permissions are prepared by the administrator; the new login then works with those
        // of the new user.
        model.logout();
        model.login(result, user.ID, QStringLiteral("pw-counter"));
        if (result.code == 1)
            model.projectLogin(result, QStringLiteral("P-1"), 1);
        QVERIFY2(result.code == 1, qPrintable(result.text));

        for (int n = 0; n < Objects; ++n) {
            project.set(CountKey, objectId(n), n);
            project.set(LengthKey, objectId(n), 2.0);
        }
        QVERIFY(!model.persistPropertiesAndTypes(result));
        QCOMPARE(result.code, -4);
        // Just the lengths stored at the start remain and still hold 1. The counts, although
        // permitted, were not kept.
        QCOMPARE(database.count(QStringLiteral("zrtProperty")), Objects);
        QCOMPARE(database.count(QStringLiteral("zrtProperty WHERE DoubleValue = 1")), Objects);
        for (const QString& key : {CountKey, LengthKey})
            QVERIFY(project.entry(key, objectId(Objects - 1)).changed);
        QVERIFY(!project.entry(CountKey, objectId(0)).inDatabase);

        // What he may write alone is saved, through his own server account.
        for (int n = 0; n < Objects; ++n)
            project.entry(LengthKey, objectId(n)).changed = false;
        QVERIFY2(model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(database.count(QStringLiteral("zrtProperty WHERE IntValue IS NOT NULL")), Objects);
    }

    // Cuts the connection between a successful save and the commit that would make it final, the
    // moment at which the flags are easiest to get wrong.
    void serverGoneKeepsValuesUnsaved()
    {
        PropertyProject project(false);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        basic::ErrorCode result;
        project.set(LengthKey, QStringLiteral("o1"), 1.0);
        domainRdbms::TransactionHandler* handler = project.model.getTransactionHandler();
        // The outer transaction keeps the save from committing by itself, which leaves time to end
        // the connection.
        QVERIFY(handler->beginTransaction(result));
        QVERIFY(project.model.persistPropertiesAndTypes(result));
        // The connection ends before the outermost commit.
        const QVariant id = project.database.value(QStringLiteral("SELECT CONNECTION_ID()"));
        QSqlQuery query(project.model.connection());
        QVERIFY(query.exec(QStringLiteral("SELECT CONNECTION_ID()")) && query.next());
        // The KILL has to come from a different connection than the one it ends, so the two IDs
        // are compared before it is sent.
        QVERIFY(id != query.value(0));
        QVERIFY(project.database.run(QStringLiteral("KILL ") + query.value(0).toString()));
        QVERIFY(!handler->commitTransaction(result));
        // The server rolls back the open transaction of a connection that ends, so no row remains.
        // The entry has to follow and count as unsaved, or the value would be lost unnoticed.
        QCOMPARE(project.database.count(QStringLiteral("zrtProperty")), 0);
        QVERIFY(project.entry(LengthKey, QStringLiteral("o1")).changed);
        QVERIFY(!project.entry(LengthKey, QStringLiteral("o1")).inDatabase);
    }
};

// The class with Q_OBJECT is declared in a source file, so the code that moc generates for it has
// to be included here, after the declaration.
VELMAR_TEST(TestServerPropertyValues)
#include "tst_serverpropertyvalues.moc"
