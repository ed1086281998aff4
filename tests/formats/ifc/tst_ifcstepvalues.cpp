/*
 * Checks how STEP text becomes values. The number and enumeration tests write one record to a
 * temporary file, parse it and read the attribute back, or expect the parse to fail; the escape
 * tests call the decoder directly and need no file.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/factory.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <ifcparse/characterdecoder.h>
#include <ifcparse/entity.h>
#include <ifcparse/logger.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelIFC::IfcParseWrapper;
using IfcParse::CharacterDecoder;

using testSupport::parseIfcData;

// Readings of the STEP layer and the importer's conversions on small hand-written files.
class TestIfcStepValues : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so log messages from a refused record do not reach the next
    // one.
    void init()
    {
        testSupport::resetSingletons();
        IfcParse::Logger::clear();
    }
    void cleanup()
    {
        testSupport::resetSingletons();
        IfcParse::Logger::clear();
    }

    void readsNumbersInEveryStepForm_data()
    {
        QTest::addColumn<QByteArray>("coordinates");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::newRow("trailing point and exponent") << QByteArray("1.,1.E3,2.5E-1") << 1.0 << 1000.0 << 0.25;
        // "-0." is compared with 0.0, and the two are equal, so the sign of a zero is not checked.
        QTest::newRow("signs") << QByteArray("+2.,-0.,-3.") << 2.0 << 0.0 << -3.0;
        // "+.5E1" is 0.5 times 10, hence 5.
        QTest::newRow("no leading zero") << QByteArray("-.5,.25,+.5E1") << -0.5 << 0.25 << 5.0;
    }
    void readsNumbersInEveryStepForm()
    {
        QFETCH(QByteArray, coordinates);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        // Declared before the wrapper and so destroyed after it: the directory with the parsed
        // file stays in place as long as the wrapper lives.
        QTemporaryDir dir;
        IfcParseWrapper wrapper;
        // The outer parentheses enclose the record's attributes, the inner ones the coordinate
        // list, which is its single attribute.
        QVERIFY(parseIfcData(wrapper, dir, "#1=IFCCARTESIANPOINT((" + coordinates + "));"));
        IfcParse::IfcEntity* point = wrapper.getEntity(1);
        QVERIFY(point);
        const std::vector<double> values = point->getDoubles("Coordinates");
        // A wrong count ends the test here, so the indexing below stays within the vector.
        QCOMPARE(values.size(), size_t(3));
        QCOMPARE(values[0], x);
        QCOMPARE(values[1], y);
        QCOMPARE(values[2], z);
    }

    void keepsEnumerationsBesideNumbers()
    {
        QTemporaryDir dir;
        IfcParseWrapper wrapper;
        // An enumeration starts with a point just as ".25" does, so the reader has to look past
        // the point to tell them apart. The `*` marks a derived attribute and still takes a place,
        // which makes Prefix the third.
        QVERIFY(parseIfcData(wrapper, dir, "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);"));
        IfcParse::IfcEntity* unit = wrapper.getEntity(1);
        QVERIFY(unit);
        QCOMPARE(unit->getEnum("Prefix"), std::string("MILLI"));
    }

    void refusesMalformedNumbers_data()
    {
        QTest::addColumn<QByteArray>("coordinates");
        // In these rows the first number is malformed and the other two are valid, so the refusal
        // can be put down to the first. A sign, a point or an exponent mark needs digits: "-.5"
        // and "1.E3" are read, "-." and "1.E" are not.
        QTest::newRow("sign alone") << QByteArray("-,1.,2.");
        QTest::newRow("point alone") << QByteArray("-.,1.,2.");
        QTest::newRow("exponent without digits") << QByteArray("1.E,1.,2.");
    }
    void refusesMalformedNumbers()
    {
        QFETCH(QByteArray, coordinates);
        QTemporaryDir dir;
        IfcParseWrapper wrapper;
        // One bad number fails the parse as a whole; it is not skipped or read as zero.
        QVERIFY(!parseIfcData(wrapper, dir, "#1=IFCCARTESIANPOINT((" + coordinates + "));"));
    }

    void decodesStepEscapes_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("quote and backslash") << QByteArray("O''Neil \\\\ A") << QStringLiteral("O'Neil \\ A");
        QTest::newRow("8-bit hex") << QByteArray("M\\X\\FCller") << QStringLiteral("M\u00FCller");
        QTest::newRow("16-bit group") << QByteArray("\\X2\\00C400D6\\X0\\!") << QStringLiteral("\u00C4\u00D6!");
        QTest::newRow("32-bit group") << QByteArray("\\X4\\0001F600\\X0\\") << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("shift") << QByteArray("M\\S\\|ller") << QStringLiteral("M\u00FCller");
        QTest::newRow("shift in code page 5") << QByteArray("\\PE\\\\S\\D") << QStringLiteral("\u0424");
        QTest::newRow("unterminated group kept") << QByteArray("\\X2\\00C") << QStringLiteral("\\X2\\00C");
    }
    void decodesStepEscapes()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        const std::string decoded = CharacterDecoder::decode(raw.toStdString());
        // fromStdString reads UTF-8, so this also requires the decoder to return UTF-8.
        QCOMPARE(QString::fromStdString(decoded), text);
    }
};

VELMAR_TEST(TestIfcStepValues)
#include "tst_ifcstepvalues.moc"
