/*
 * Checks how IFC unit entities turn into catalogue unit codes, and how the file's length unit
 * yields a factor to metres. Tests that need entities parse an IFC file, fetch them by instance
 * number and hand them to a factory, either one at a time for conversion or as a unit assignment
 * that fills its unit fields. Results are then read from those fields, from the static unit
 * catalogue and from the text of the static log. Catalogue and log outlive a single test, so they
 * are reset around each one, and the log is cleared again after parsing where its messages matter.
 */
#include <datamodelIFC/factory.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <basic/nesting.h>
#include <basic/unitcatalog.h>

#include <ifcparse/entity.h>
#include <ifcparse/logger.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTemporaryDir>
#include <QtTest>

using basic::UnitCatalog;
using datamodelIFC::Factory;
using datamodelIFC::IfcParseWrapper;
using IfcParse::Logger;

namespace {

QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/ifc/") + name);
}

// Keeps the order of the ids, which matters to callers: of two length units in one assignment the
// later one holds.
QList<IfcParse::IfcEntity*> entities(const IfcParseWrapper& wrapper, const QList<int>& ids)
{
    QList<IfcParse::IfcEntity*> result;
    for (int id : ids)
        result << wrapper.getEntity(static_cast<unsigned int>(id));
    return result;
}

// Counts over the whole log since it was last cleared, so a caller that wants only the factory's
// warnings must clear the log after parsing.
int warningCount()
{
    return QString::fromStdString(Logger::log()).count(QStringLiteral("[Warning]"));
}

} // namespace

// The unit codes of IFC unit entities, and the factor of the file's length unit to metres.
class TestIfcUnits : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row too, so a unit registered by one row cannot answer
    // for the next.
    void init()
    {
        testSupport::resetSingletons();
        Logger::clear();
    }
    // Runs even when a check has failed and left the test function early, which is why the reset
    // is not done at the end of the tests themselves.
    void cleanup()
    {
        testSupport::resetSingletons();
        Logger::clear();
    }

    void convertsUnitEntities_data()
    {
        QTest::addColumn<QString>("file");
        // The instance number of the entity in the fixture, so renumbering a fixture breaks these
        // rows.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<QString>("base");
        QTest::addColumn<double>("factor");
        const QString v2 = QStringLiteral("units_ifc2x3.ifc");
        const QString v4 = QStringLiteral("entities_ifc4.ifc");
        // This is the micro sign U+00B5, not the Greek letter U+03BC; the two look alike but
        // compare as different strings.
        const QString mu = QStringLiteral("\u00B5");
        // Units the catalogue lists keep its records.
        QTest::newRow("millimetre") << v2 << 1 << "mm" << "Millimeter" << 1 << "m" << 0.001;
        QTest::newRow("metre") << v2 << 2 << "m" << "Meter" << 1 << "m" << 1.0;
        // The factor applies to the area: 0.01 * 0.01 = 0.0001 square metres.
        QTest::newRow("square centimetre") << v2 << 4 << "cm2" << "Square centimeter" << 2 << "m2" << 0.0001;
        QTest::newRow("kilogram") << v2 << 5 << "kg" << "Kilogram" << 0 << "kg" << 1.0;
        QTest::newRow("foot") << v2 << 12 << "ft" << "Foot" << 1 << "m" << 0.3048;
        QTest::newRow("inch") << v2 << 14 << "in" << "Inch" << 1 << "m" << 0.0254;
        // The catalogue's own name for the degree sign is expected here; the factor is pi / 180
        // radians.
        QTest::newRow("degree") << v2 << 23 << "\u00B0" << "Grad" << 0 << "rad" << 0.017453292519943295;
        // New SI units scale to the unprefixed unit by the prefix to the power of the dimension.
        QTest::newRow("micrometre") << v2 << 3 << mu + "m" << "MICROMETRE" << 1 << "m" << 1e-6;
        // The prefix counts three times: 0.1 * 0.1 * 0.1 = 1e-3. The name is the prefix DECI
        // joined directly to the SI name CUBIC_METRE, while the code uses the symbols.
        QTest::newRow("cubic decimetre") << v2 << 7 << "dm3" << "DECICUBIC_METRE" << 3 << "m3" << 1e-3;
        // Conversion-based units of their own by the lower-cased name over the stated unit.
        QTest::newRow("survey foot") << v2 << 16 << "us survey foot" << "us survey foot" << 0 << "m" << 0.3048006096;
        // One sixtieth of a degree: 0.0174532925 / 60 = 0.000290888 radians.
        QTest::newRow("arc minute") << v2 << 25 << "arc minute" << "arc minute" << 0 << "rad" << 0.000290888208665722;
        // An empty base with factor 0.0 stands for an unknown factor. The length factor must not
        // pass that 0 on, as the "no factor" row further down checks.
        QTest::newRow("no factor") << v2 << 17 << "rod" << "rod" << 0 << "" << 0.0;
        QTest::newRow("context-dependent") << v2 << 18 << "Step" << "Step" << 0 << "" << 0.0;
        // The factor 20 is relative to Step, which has no size in metres, so it must not be taken
        // for a length of 20 m.
        QTest::newRow("over a context unit") << v2 << 20 << "chain" << "chain" << 0 << "Step" << 20.0;
        // Derived units.
        QTest::newRow("W/(m2*K)") << v2 << 35 << "W/(m2*K)" << "THERMALTRANSMITTANCEUNIT" << 2 << "W/(m2*K)" << 1.0;
        QTest::newRow("/s") << v2 << 37 << "/s" << "per second" << 1 << "/s" << 1.0;
        QTest::newRow("N*m/") << v2 << 41 << "N*m/" << "TORQUEUNIT" << 1 << "N*m/" << 1.0;
        QTest::newRow("m3/kg, exponent 0 left out") << v2 << 45 << "m3/kg" << "SPECIFICHEATCAPACITYUNIT" << 3 << "m3/kg" << 1.0;
        // Currencies as enumeration (IFC2X3) and as label (IFC4).
        QTest::newRow("USD") << v2 << 50 << "USD" << "USD" << 0 << "" << 0.0;
        // The catalogue's code for the euro is the character U+0080, not U+20AC. The euro has a
        // record with itself as base and factor 1, whereas USD is listed under its own label
        // without base or factor.
        QTest::newRow("EUR") << v2 << 51 << "\u0080" << "Euro" << 0 << "\u0080" << 1.0;
        QTest::newRow("'EUR'") << v4 << 95 << "\u0080" << "Euro" << 0 << "\u0080" << 1.0;
        QTest::newRow("'CHF'") << v4 << 96 << "CHF" << "CHF" << 0 << "" << 0.0;
        // An unreadable unit and an entity that is no unit give no code.
        QTest::newRow("SI unit without name") << v2 << 52 << "" << "" << 0 << "" << 0.0;
        QTest::newRow("no unit") << v2 << 53 << "" << "" << 0 << "" << 0.0;
        // A prefix alone is no unit: not "m" for MILLI and a name the table does not know.
        QTest::newRow("unknown SI name") << v2 << 55 << "" << "" << 0 << "" << 0.0;
    }

    void convertsUnitEntities()
    {
        QFETCH(QString, file);
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, dimension);
        QFETCH(QString, base);
        QFETCH(double, factor);
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture(file), nullptr).code, 1);
        Factory factory;
        // The conversion has to come before the catalogue checks below, because a unit the
        // catalogue does not yet know is registered by it.
        QCOMPARE(factory.convertIfcUnit(wrapper.getEntity(static_cast<unsigned int>(id))), code);
        QCOMPARE(UnitCatalog::unitName(code), name);
        QCOMPARE(UnitCatalog::unitDimension(code), dimension);
        QCOMPARE(UnitCatalog::baseUnit(code), base);
        // qFuzzyCompare scales its tolerance by the smaller operand, which leaves none when 0 is
        // expected. Adding 1 to both sides gives an absolute tolerance of about 1e-12, still one
        // part in a million for the micrometre's 1e-6.
        QVERIFY2(qFuzzyCompare(1.0 + UnitCatalog::scaleFactor(code), 1.0 + factor),
            qPrintable(QString::number(UnitCatalog::scaleFactor(code))));
        QCOMPARE(UnitCatalog::findUnit(code), code);
        // A second conversion finds the code listed.
        QCOMPARE(factory.convertIfcUnit(wrapper.getEntity(static_cast<unsigned int>(id))), code);
        // Qt treats a null QString as equal to an empty one, so this check does not tell the two
        // apart.
        QCOMPARE(factory.convertIfcUnit(nullptr), QString());
    }

    void eachConversionAnswersEmptyForAnotherKindOfUnit()
    {
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture("units_ifc2x3.ifc"), nullptr).code, 1);
        Factory factory;
        QCOMPARE(factory.convertIfcDerivedUnit(wrapper.getEntity(2)), QString());
        QCOMPARE(factory.convertIfcMonetaryUnit(wrapper.getEntity(35)), QString());
        QCOMPARE(factory.convertIfcNamedUnit(wrapper.getEntity(50)), QString());
        QCOMPARE(factory.convertIfcNamedUnit(nullptr), QString());
        // The same entity gave an empty answer to the monetary conversion above; that it converts
        // here shows the kind of unit was the reason, not an unreadable entity.
        QCOMPARE(factory.convertIfcDerivedUnit(wrapper.getEntity(35)), QStringLiteral("W/(m2*K)"));
    }

    void theSIPrefixAndSymbolTables()
    {
        QCOMPARE(Factory::getSIPrefixFactor("milli"), 1e-3);
        QCOMPARE(Factory::getSIPrefixFactor("EXA"), 1e18);
        QCOMPARE(Factory::getSIPrefixFactor(""), 1.0);
        QCOMPARE(Factory::getSIPrefixSymbol("DECA"), QStringLiteral("da"));
        QCOMPARE(Factory::getSIPrefixSymbol("MICRO"), QStringLiteral("\u00B5"));
        // A name must match as a whole: MILLIS does not fall back to MILLI.
        QCOMPARE(Factory::getSIPrefixSymbol("MILLIS"), QString());
        // The ohm sign U+2126, not the Greek capital omega U+03A9.
        QCOMPARE(Factory::getSIUnitSymbol("ohm"), QStringLiteral("\u2126"));
        QCOMPARE(Factory::getSIUnitSymbol("DEGREE_CELSIUS"), QStringLiteral("\u00B0C"));
        QCOMPARE(Factory::getSIUnitSymbol("FOOT"), QString());
    }

    void theUnitAssignmentSetsTheFileUnits()
    {
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture("units_ifc2x3.ifc"), nullptr).code, 1);
        Factory factory;
        // These are the defaults of a new factory, checked first so that the changes below can be
        // put down to the assignment.
        QCOMPARE(factory.lengthUnit, QStringLiteral("m"));
        QCOMPARE(factory.monetaryUnit, QStringLiteral("\u0080"));
        QCOMPARE(factory.temperatureUnit, QStringLiteral("\u00B0C"));
        QList<IfcParse::IfcEntity*> assigned;
        for (IfcParse::IfcEntity* unit : wrapper.getEntity(54)->getEntities("Units"))
            assigned << unit;
        factory.setUnitAssignment(assigned);
        QCOMPARE(factory.lengthUnit, QStringLiteral("ft"));
        QCOMPARE(factory.areaUnit, QStringLiteral("cm2"));
        QCOMPARE(factory.massUnit, QStringLiteral("kg"));
        QCOMPARE(factory.planeAngleUnit, QStringLiteral("\u00B0"));
        QCOMPARE(factory.monetaryUnit, QStringLiteral("USD"));
        QCOMPARE(factory.volumeUnit, QStringLiteral("m3"));
        QCOMPARE(factory.timeUnit, QStringLiteral("s"));
        // Derived units and other entities change nothing.
        factory.setUnitAssignment(entities(wrapper, {35, 53}));
        // An assignment changes only the units it brings and does not return the others to their
        // defaults; otherwise this would be "m" again.
        QCOMPARE(factory.lengthUnit, QStringLiteral("ft"));
        QCOMPARE(factory.areaUnit, QStringLiteral("cm2"));
    }

    // Imperial and other conversion-based length units convert by their factor to metres;
    // a unit without a known factor counts as metres with a warning, never as 0.
    void theLengthUnitFactor_data()
    {
        QTest::addColumn<QList<int>>("units");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("warned");
        QTest::newRow("mm") << QList<int>({1}) << "mm" << 0.001 << false;
        QTest::newRow("m") << QList<int>({2}) << "m" << 1.0 << false;
        QTest::newRow("ft") << QList<int>({12}) << "ft" << 0.3048 << false;
        // The definition is followed through its own unit: 25.4 mm * 0.001 = 0.0254 m.
        QTest::newRow("in, stated in mm") << QList<int>({14}) << "in" << 0.0254 << false;
        QTest::newRow("survey foot") << QList<int>({16}) << "us survey foot" << 0.3048006096 << false;
        QTest::newRow("micrometre") << QList<int>({3}) << "\u00B5m" << 1e-6 << false;
        QTest::newRow("nanometre") << QList<int>({9}) << "nm" << 1e-9 << false;
        QTest::newRow("no factor") << QList<int>({17}) << "rod" << 1.0 << true;
        QTest::newRow("factor over an unknown unit") << QList<int>({20}) << "chain" << 1.0 << true;
        // An unreadable length unit replaces the default "m" with an empty code, yet lengths still
        // count as metres.
        QTest::newRow("unreadable unit") << QList<int>({52}) << "" << 1.0 << true;
        QTest::newRow("the later one holds") << QList<int>({1, 12}) << "ft" << 0.3048 << false;
        // The factor 0.3048006096 stated by the survey foot must go when the millimetre takes
        // over, or lengths in mm would be scaled as feet.
        QTest::newRow("a later SI unit drops the stated factor") << QList<int>({16, 1}) << "mm" << 0.001 << false;
    }

    void theLengthUnitFactor()
    {
        QFETCH(QList<int>, units);
        QFETCH(QString, code);
        QFETCH(double, factor);
        QFETCH(bool, warned);
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture("units_ifc2x3.ifc"), nullptr).code, 1);
        // Drops what parsing logged, so that the count below covers the factory alone.
        Logger::clear();
        Factory factory;
        factory.setUnitAssignment(entities(wrapper, units));
        QCOMPARE(factory.lengthUnit, code);
        // No 1 is added here, as no expected factor is 0. The tolerance stays relative, which the
        // nanometre needs: next to 1 its 1e-9 would be compared to only about one part in a
        // thousand.
        QVERIFY2(qFuzzyCompare(factory.lengthUnitFactor(), factor),
            qPrintable(QString::number(factory.lengthUnitFactor(), 'g', 12)));
        // Warned once, however often it is asked.
        QCOMPARE(warningCount(), warned ? 1 : 0);
        if (warned)
            QVERIFY(QString::fromStdString(Logger::log()).contains(QStringLiteral("\"%1\"").arg(code)));
    }

    // A conversion-based unit defined through itself, directly or over another unit, ends its
    // conversion where the loop closes: lengths in it count as metres, with a warning.
    void aUnitDefinedThroughItselfIsOne_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("code");
        QTest::newRow("directly") << 57 << "cubit";
        QTest::newRow("over a second unit") << 59 << "ell";
    }

    // Without an end to the loop the conversion would never return, so a regression may show as a
    // hang or crash rather than a failed check.
    void aUnitDefinedThroughItselfIsOne()
    {
        QFETCH(int, unit);
        QFETCH(QString, code);
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture("units_ifc2x3.ifc"), nullptr).code, 1);
        Logger::clear();
        Factory factory;
        factory.setUnitAssignment(entities(wrapper, {unit}));
        QCOMPARE(factory.lengthUnit, code);
        QCOMPARE(factory.lengthUnitFactor(), 1.0);
        QVERIFY2(QString::fromStdString(Logger::log())
                     .contains(QStringLiteral("is defined through itself")),
            Logger::log().c_str());
    }

    // A chain of units each defined over the next, far deeper than the readers follow, is
    // converted to the depth they follow and no further.
    void aChainOfUnitsDeeperThanTheLimitStopsThere()
    {
        const int levels = 100000;
        QByteArray data = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                          "FILE_NAME('','',(''),(''),'','','');\nFILE_SCHEMA(('IFC2X3'));\n"
                          "ENDSEC;\nDATA;\n#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
                          "#2=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n";
        for (int level = 0; level < levels; ++level) {
            // Each level takes two ids, the unit and its measure: level 0 has #10 and #11, level 1
            // has #12 and #13. Starting at 10 keeps clear of #1 and #2 in the header text.
            const int unit = 2 * level + 10;
            // The measure points to the unit of the next level; the last one, u99999, rests on the
            // metre #1, so the chain is valid and only its depth is at issue.
            const QByteArray below = level + 1 < levels ? QByteArray::number(unit + 2) : "1";
            data += "#" + QByteArray::number(unit) + "=IFCCONVERSIONBASEDUNIT(#2,.LENGTHUNIT.,'u"
                + QByteArray::number(level) + "',#" + QByteArray::number(unit + 1) + ");\n#"
                + QByteArray::number(unit + 1) + "=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(2.),#"
                + below + ");\n";
        }
        data += "ENDSEC;\nEND-ISO-10303-21;\n";
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("chain.ifc")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
        // Closing flushes the buffered data, so the parser finds the whole file on disk.
        file.close();
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(file.fileName(), nullptr).code, 1);
        Logger::clear();
        Factory factory;
        // The outermost unit still gets its code although the chain below it is cut off.
        QCOMPARE(factory.convertIfcUnit(wrapper.getEntity(10)), QStringLiteral("u0"));
        QVERIFY2(QString::fromStdString(Logger::log()).contains(basic::nestingDepthError()),
            Logger::log().c_str());
        // Converted units are listed in the catalogue, so the absence of the innermost one shows
        // that the conversion did not reach it.
        QVERIFY(UnitCatalog::findUnit(QStringLiteral("u%1").arg(levels - 1)).isEmpty());
    }

    void aUnitRegisteredUnderAPrefixName()
    {
        UnitCatalog::instance();
        // The registration passes 0.0 and an empty string last, yet the unit must answer 1000 just
        // as "km" does, and without the warning for an unknown factor.
        UnitCatalog::registerUnit(QStringLiteral("kilo"), QStringLiteral("kunit"), 1, 2, QString(), 0.0);
        Factory factory;
        factory.lengthUnit = QStringLiteral("kunit");
        QCOMPARE(factory.lengthUnitFactor(), 1000.0);
        factory.lengthUnit = QStringLiteral("km");
        QCOMPARE(factory.lengthUnitFactor(), 1000.0);
        QCOMPARE(warningCount(), 0);
    }

    void aStatedFactorHoldsOnlyForItsUnit()
    {
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(fixture("units_ifc2x3.ifc"), nullptr).code, 1);
        Factory factory;
        factory.setUnitAssignment(entities(wrapper, {16}));
        // Sets the field directly, past the assignment that stored the survey foot's factor. The
        // factory must notice that the stored factor belongs to another code and use the inch's
        // own.
        factory.lengthUnit = QStringLiteral("in");
        QCOMPARE(factory.lengthUnitFactor(), 0.0254);
    }
};

VELMAR_TEST(TestIfcUnits)
#include "tst_ifcunits.moc"
