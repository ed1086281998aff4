/*
 * Pins down the behaviour of a unit registry, reached through static calls on basic::UnitCatalog,
 * and of the table model that lists unit codes from it. The two hold separate state: a code can be
 * listed without a record, or have a record without being listed. Both are cleared before each
 * test, and the built-in records come back once instance() or findUnit() has been called, so many
 * tests start with one of these. Conversion results follow from each record's base unit and scale
 * factor, with 0.0 standing for "no conversion".
 */
#include <basic/unitcatalog.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

// Building these codes from code points keeps them independent of the source file's encoding.
const QString degree = QString(QChar(0x00B0));
// This code is the single character U+0080, not U+20AC, so a typed euro sign is a different string
// and would not be found. Use the constant in new rows.
const QString euro = QString(QChar(0x0080));
// U+2126 is the ohm sign; the Greek capital omega, U+03A9, looks the same but compares unequal.
const QString ohm = QString(QChar(0x2126));

} // namespace

// Qt Test runs each private slot as a test, except init(), which it calls before every test
// function and every data row, and the slots ending in _data, which supply the rows for their
// namesake.
class TestUnitCatalog : public QObject
{
    Q_OBJECT

private slots:
    // Without this, a unit registered or listed by one test would still be there in the next, and
    // the tests that count 63 rows would depend on run order.
    void init() { testSupport::resetSingletons(); }

    // The dimension is 1 for lengths, 2 for areas, 3 for volumes and 0 for all other rows,
    // including mass, time and compound units such as l/s. The factor turns a value in the unit
    // into its base: 2 mi is 2 * 1609.344 = 3218.688 m.
    void builtInUnits_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("base");
        QTest::addColumn<double>("factor");
        QTest::newRow("m") << "m"
                           << "Meter" << 1 << 6 << "m" << 1.0;
        QTest::newRow("dm") << "dm"
                            << "Decimeter" << 1 << 4 << "m" << 0.1;
        QTest::newRow("mm") << "mm"
                            << "Millimeter" << 1 << 2 << "m" << 0.001;
        QTest::newRow("ft") << "ft"
                            << "Foot" << 1 << 5 << "m" << 0.3048;
        QTest::newRow("mi") << "mi"
                            << "Mile" << 1 << 2 << "m" << 1609.344;
        QTest::newRow("yd") << "yd"
                            << "Yard" << 1 << 6 << "m" << 0.9144;
        // Area and volume factors are powers of the length factor: 0.001 squared gives 0.000001
        // here, and 0.001 cubed gives 0.000000001 for mm3.
        QTest::newRow("mm2") << "mm2"
                             << "Square millimeter" << 2 << 3 << "m2" << 0.000001;
        QTest::newRow("km2") << "km2"
                             << "Square kilometer" << 2 << 2 << "m2" << 1000000.0;
        QTest::newRow("mm3") << "mm3"
                             << "Cubic millimeter" << 3 << 3 << "m3" << 0.000000001;
        QTest::newRow("l") << "l"
                           << "Liter" << 3 << 2 << "m3" << 0.001;
        QTest::newRow("t") << "t"
                           << "Ton" << 0 << 2 << "kg" << 1000.0;
        QTest::newRow("rad") << "rad"
                             << "Radian" << 0 << 4 << "rad" << 1.0;
        // The factor is pi / 180; the one for gon is pi / 200, as a full circle has 400 gon.
        QTest::newRow("degree") << degree << "Grad" << 0 << 2 << "rad" << 0.017453292519943295;
        QTest::newRow("gon") << "gon"
                             << "Gon" << 0 << 2 << "rad" << 0.015707963267948967;
        QTest::newRow("Stk") << "Stk" << QStringLiteral("St\u00fcck") << 0 << 1 << "Stk" << 1.0;
        QTest::newRow("psc") << "psc"
                             << "Pieces" << 0 << 1 << "Stk" << 1.0;
        QTest::newRow("h") << "h"
                           << "Hour" << 0 << 3 << "s" << 3600.0;
        QTest::newRow("d") << "d"
                           << "Day" << 0 << 3 << "s" << 86400.0;
        QTest::newRow("euro") << euro << "Euro" << 0 << 2 << euro << 1.0;
        QTest::newRow("ct") << "ct"
                            << "Cent" << 0 << 1 << euro << 0.01;
        QTest::newRow("MPa") << "MPa"
                             << "Megapascal" << 0 << 2 << "Pa" << 1000000.0;
        QTest::newRow("celsius") << degree + "C"
                                 << "Degree Celsius" << 0 << 2 << degree + "C" << 1.0;
        QTest::newRow("km/h") << "km/h"
                              << "Kilometer per hour" << 0 << 2 << "m/s" << 1.0 / 3.6;
        QTest::newRow("l/s") << "l/s"
                             << "Liter per second" << 0 << 2 << "m3/s" << 0.001;
        QTest::newRow("ohm") << ohm << "Ohm" << 0 << 2 << ohm << 1.0;
        QTest::newRow("Sv") << "Sv"
                            << "Sievert" << 0 << 2 << "Sv" << 1.0;
    }

    void builtInUnits()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, dimension);
        QFETCH(int, digits);
        QFETCH(QString, base);
        QFETCH(double, factor);
        // findUnit() has to come first: after the reset in init() no built-in record exists, and
        // this call brings in the records that the lookups below read.
        QCOMPARE(basic::UnitCatalog::findUnit(code), code);
        QCOMPARE(basic::UnitCatalog::unitName(code), name);
        QCOMPARE(basic::UnitCatalog::unitDimension(code), dimension);
        QCOMPARE(basic::UnitCatalog::roundingDigits(code), digits);
        QCOMPARE(basic::UnitCatalog::baseUnit(code), base);
        QCOMPARE(basic::UnitCatalog::scaleFactor(code), factor);
        QCOMPARE(basic::UnitCatalog::userData(code), nullptr);
    }

    // Codes are case-sensitive: the list holds both "s" and "S", "h" and "H", "t" and "T", so a
    // lookup that ignored case would mix up units.
    void defaultCatalogListsTheCodesInOrder()
    {
        // Project files store these codes; their text and order must not change.
        const QStringList expected = QStringList({"m", "dm", "cm", "mm", "km", "in", "ft", "mi",
            "yd", "m2", "mm2", "cm2", "km2", "m3", "mm3", "cm3", "l", "km3", "kg", "g", "t", "rad",
            degree, "gon", "sr", "Stk", "psc", "s", "min", "h", "d", euro, "ct", "N", "kN", "Pa",
            "kPa", "MPa", "K", degree + "C", "m/s", "km/h", "m3/s", "l/s", "A", "mol", "cd", "lm",
            "lx", "J", "V", "W", "Hz", "C", "F", ohm, "S", "Wb", "T", "H", "Bq", "Gy", "Sv"});
        basic::UnitCatalog* catalog = basic::UnitCatalog::instance();
        QCOMPARE(catalog->name(), QStringLiteral("DefaultUnitCatalog"));
        QCOMPARE(catalog->rowCount(), 63);
        QCOMPARE(catalog->columnCount(), 6);
        QStringList codes;
        // Column 1 holds the code. Reading it through the model checks the row order that users of
        // the model see.
        for (int row = 0; row < catalog->rowCount(); ++row)
            codes.append(catalog->index(row, 1).data().toString());
        QCOMPARE(codes, expected);
        QCOMPARE(basic::UnitCatalog::instance(), catalog);
    }

    // The columns run name, code, dimension, factor, base, digits, whereas registerUnit() takes
    // the digits before the base and the factor last. Mixing up the two orders would still
    // compile, since the numbers convert into each other.
    void modelShowsTheRecordOfEachRow()
    {
        basic::UnitCatalog* catalog = basic::UnitCatalog::instance();
        const QVariantList firstRow
            = {QStringLiteral("Meter"), QStringLiteral("m"), 1, 1.0, QStringLiteral("m"), 6};
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(catalog->index(0, column).data(Qt::DisplayRole), firstRow.at(column));
            QCOMPARE(catalog->index(0, column).data(Qt::EditRole), firstRow.at(column));
        }
        QVERIFY(!catalog->index(0, 0).data(Qt::ToolTipRole).isValid());
        // Column 6 is one past the last column; it must give an invalid QVariant, just like an
        // invalid index.
        QVERIFY(!catalog->data(catalog->index(0, 6)).isValid());
        QVERIFY(!catalog->data(QModelIndex()).isValid());

        const QStringList labels
            = {"Name", "Code", "Dimension", "Scale factor", "Scales to unit", "Rounding digits"};
        for (int column = 0; column < 6; ++column)
            QCOMPARE(catalog->headerData(column, Qt::Horizontal).toString(), labels.at(column));
    }

    // setData() returns true, yet the record keeps its values. Callers can't take that result as
    // proof that something was stored.
    void editsAreAcceptedAndDiscarded()
    {
        basic::UnitCatalog* catalog = basic::UnitCatalog::instance();
        // Row 3 is "mm", counting from 0 in the default order m, dm, cm, mm.
        const QModelIndex name = catalog->index(3, 0);
        QVERIFY(catalog->flags(name).testFlag(Qt::ItemIsEditable));
        QVERIFY(catalog->setData(name, QStringLiteral("Renamed")));
        QVERIFY(catalog->setData(catalog->index(3, 3), 2.0));
        QCOMPARE(name.data().toString(), QStringLiteral("Millimeter"));
        QCOMPARE(basic::UnitCatalog::scaleFactor(QStringLiteral("mm")), 0.001);
    }

    void conversionFactor_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("factor");
        QTest::newRow("mm to m") << "mm"
                                 << "m" << 0.001;
        QTest::newRow("m to mm") << "m"
                                 << "mm" << 1000.0;
        // Both units scale to m, but only a direct step between a unit and its base is converted.
        // Going from mm to dm takes two calls through m: 0.001 * (1 / 0.1) = 0.01.
        QTest::newRow("shared base only") << "mm"
                                          << "cm" << 0.0;
        QTest::newRow("same unit") << "kg"
                                   << "kg" << 1.0;
        // Equal codes give 1.0 even when the code has no record.
        QTest::newRow("same unregistered code") << "furlong"
                                                << "furlong" << 1.0;
        QTest::newRow("km/h to m/s") << "km/h"
                                     << "m/s" << 1.0 / 3.6;
        // The way from the base to a unit is the reciprocal of its factor: 1 / (1 / 3.6) = 3.6.
        QTest::newRow("m/s to km/h") << "m/s"
                                     << "km/h" << 3.6;
        QTest::newRow("degree to rad") << degree << "rad" << 0.017453292519943295;
        QTest::newRow("rad to gon") << "rad"
                                    << "gon" << 1.0 / 0.015707963267948967;
        QTest::newRow("psc to Stk") << "psc"
                                    << "Stk" << 1.0;
        QTest::newRow("across dimensions") << "m"
                                           << "kg" << 0.0;
        QTest::newRow("unregistered") << "furlong"
                                      << "m" << 0.0;
        // An unregistered unit has an empty base, which equals the empty target code. That match
        // must not count as a conversion.
        QTest::newRow("to an empty code") << "furlong" << QString() << 0.0;
    }

    void conversionFactor()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, factor);
        // Fills the registry; otherwise rows such as mm to m would find no record and yield 0.0.
        basic::UnitCatalog::instance();
        // QCOMPARE allows doubles a small relative error, which suits factors like 1 / 3.6. Where
        // 0.0 is expected, only an exact zero passes.
        QCOMPARE(basic::UnitCatalog::conversionFactor(from, to), factor);
    }

    void conversionToAUnitWithoutFactorIsNone()
    {
        // The record names m as its base with factor 0.0, so a plain reciprocal would be 1 / 0.0,
        // an infinity. The result has to be 0.0 instead.
        basic::UnitCatalog::registerUnit(
            QStringLiteral("Unknown"), QStringLiteral("u"), 1, 0, QStringLiteral("m"), 0.0);
        QCOMPARE(
            basic::UnitCatalog::conversionFactor(QStringLiteral("m"), QStringLiteral("u")), 0.0);
    }

    void unregisteredCodesReadAsEmpty()
    {
        // With the built-in records loaded, the empty answers below come from the unknown code and
        // not from an empty registry.
        basic::UnitCatalog::instance();
        const QString code = QStringLiteral("furlong");
        QVERIFY(basic::UnitCatalog::unitName(code).isEmpty());
        QCOMPARE(basic::UnitCatalog::unitDimension(code), 0);
        QCOMPARE(basic::UnitCatalog::roundingDigits(code), 0);
        QVERIFY(basic::UnitCatalog::baseUnit(code).isEmpty());
        QCOMPARE(basic::UnitCatalog::scaleFactor(code), 0.0);
        QCOMPARE(basic::UnitCatalog::findUnit(code), QString());
    }

    void ensureUnitEntersABareRecordOnce()
    {
        // The new record has no name and factor 0.0, so these getters give the same answers as for
        // a code that was never entered.
        QCOMPARE(
            basic::UnitCatalog::ensureUnit(QStringLiteral("furlong")), QStringLiteral("furlong"));
        QVERIFY(basic::UnitCatalog::unitName(QStringLiteral("furlong")).isEmpty());
        QCOMPARE(basic::UnitCatalog::scaleFactor(QStringLiteral("furlong")), 0.0);

        basic::UnitCatalog::instance();
        // For a code that already has a record, ensureUnit() returns the code and leaves name and
        // factor as they were.
        QCOMPARE(basic::UnitCatalog::ensureUnit(QStringLiteral("mm")), QStringLiteral("mm"));
        QCOMPARE(basic::UnitCatalog::unitName(QStringLiteral("mm")), QStringLiteral("Millimeter"));
        QCOMPARE(basic::UnitCatalog::scaleFactor(QStringLiteral("mm")), 0.001);
    }

    void registerUnitReplacesEveryField()
    {
        basic::UnitCatalog::instance();
        // Only the address of marker serves as user data; the test never reads its value through
        // the registry.
        int marker = 0;
        QCOMPARE(basic::UnitCatalog::registerUnit(QStringLiteral("Mil"), QStringLiteral("mm"), 0, 5,
                     QStringLiteral("in"), 0.001, &marker),
            QStringLiteral("mm"));
        QCOMPARE(basic::UnitCatalog::unitName(QStringLiteral("mm")), QStringLiteral("Mil"));
        QCOMPARE(basic::UnitCatalog::unitDimension(QStringLiteral("mm")), 0);
        QCOMPARE(basic::UnitCatalog::roundingDigits(QStringLiteral("mm")), 5);
        QCOMPARE(basic::UnitCatalog::baseUnit(QStringLiteral("mm")), QStringLiteral("in"));
        QCOMPARE(basic::UnitCatalog::userData(QStringLiteral("mm")), static_cast<void*>(&marker));
        // The factor is still 0.001, but the base is now "in", so the former conversion to m is
        // gone.
        QCOMPARE(
            basic::UnitCatalog::conversionFactor(QStringLiteral("mm"), QStringLiteral("m")), 0.0);

        // An empty code is refused: the call returns an empty string, and no name can be read back
        // under that key.
        QVERIFY(basic::UnitCatalog::registerUnit(
            QStringLiteral("Nothing"), QString(), 1, 1, QStringLiteral("m"), 1.0)
                    .isEmpty());
        QVERIFY(basic::UnitCatalog::unitName(QString()).isEmpty());
    }

    void addUnitListsEachCodeOnce()
    {
        // A catalogue constructed directly starts with no rows and doesn't load the built-in
        // records, unlike the one from instance().
        basic::UnitCatalog catalog;
        QSignalSpy resets(&catalog, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&catalog, &QAbstractItemModel::rowsInserted);
        QVERIFY(catalog.addUnit(QStringLiteral("m")));
        QVERIFY(catalog.addUnit(QStringLiteral("kg")));
        // A duplicate and an empty code both return false and add no row, which is why the count
        // below stays at 2.
        QVERIFY(!catalog.addUnit(QStringLiteral("m")));
        QVERIFY(!catalog.addUnit(QString()));
        QCOMPARE(catalog.rowCount(), 2);
        // addUnit() emits neither signal. Counts can't be negative, so a sum of 0 proves that both
        // are zero.
        QCOMPARE(resets.count() + inserts.count(), 0);
        // The catalogue does not register what it lists.
        QVERIFY(basic::UnitCatalog::unitName(QStringLiteral("kg")).isEmpty());
        QCOMPARE(catalog.index(1, 1).data().toString(), QStringLiteral("kg"));
    }

    void findUnitLeavesTheDefaultCatalogAlone()
    {
        // Called without instance() on purpose: the lookup must work on its own straight after a
        // reset.
        QCOMPARE(basic::UnitCatalog::findUnit(QStringLiteral("h")), QStringLiteral("h"));
        QVERIFY(basic::UnitCatalog::findUnit(QStringLiteral("furlong")).isEmpty());
        basic::UnitCatalog* catalog = basic::UnitCatalog::instance();
        // Still 63 rows, so the failed search for "furlong" did not add it.
        QCOMPARE(catalog->rowCount(), 63);
        QVERIFY(catalog->addUnit(QStringLiteral("furlong")));
        QCOMPARE(catalog->rowCount(), 64);
        // Listing the code with addUnit() is enough for findUnit() to return it; no registerUnit()
        // call was made.
        QCOMPARE(
            basic::UnitCatalog::findUnit(QStringLiteral("furlong")), QStringLiteral("furlong"));
    }

    void textFilterMatchesNoUnit()
    {
        basic::UnitCatalog* catalog = basic::UnitCatalog::instance();
        // Row 0 is named exactly "Meter", yet a text search returns nothing; only the empty text
        // matches, and it matches every row.
        QVERIFY(catalog->findRows(QStringLiteral("Meter")).isEmpty());
        QCOMPARE(catalog->findRows(QString()).size(), 63);
        // The arguments are row numbers in the current order. Rows left out are dropped, so {1, 3}
        // turns 63 rows into dm and mm.
        catalog->reorder({1, 3});
        QCOMPARE(catalog->rowCount(), 2);
        QCOMPARE(catalog->index(0, 1).data().toString(), QStringLiteral("dm"));
        QCOMPARE(catalog->index(1, 1).data().toString(), QStringLiteral("mm"));
        QCOMPARE(catalog->index(1, 0).data().toString(), QStringLiteral("Millimeter"));
    }

    void resetRebuildsRegistryAndDefaultCatalog()
    {
        // One change goes to the list and one to the registry, so the reset has to undo both.
        basic::UnitCatalog::instance()->addUnit(QStringLiteral("furlong"));
        basic::UnitCatalog::registerUnit(QStringLiteral("Furlong"), QStringLiteral("furlong"), 1, 2,
            QStringLiteral("m"), 201.168);
        testSupport::resetSingletons();
        QVERIFY(basic::UnitCatalog::unitName(QStringLiteral("furlong")).isEmpty());
        // This check must stay ahead of the instance() call below, which loads the built-in
        // records again and would give "m" its name back.
        QVERIFY(basic::UnitCatalog::unitName(QStringLiteral("m")).isEmpty());
        QCOMPARE(basic::UnitCatalog::instance()->rowCount(), 63);
        QCOMPARE(basic::UnitCatalog::unitName(QStringLiteral("m")), QStringLiteral("Meter"));
    }
};

// Because Q_OBJECT is used in a .cpp file, the moc output is included at the end, where the class
// is already fully defined.
VELMAR_TEST(TestUnitCatalog)
#include "tst_unitcatalog.moc"
