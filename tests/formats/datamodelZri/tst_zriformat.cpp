/*
 * Checks the text helpers of the format: unit factors, reading and writing of numbers and
 * booleans, and the identifiers that link a file to its objects. The reading tests share one rule,
 * that unreadable text gives zero or false and raises no error. The identifier tests follow an
 * identifier from the table in the file, through the repair of duplicates, to the prefixed form
 * used in the model.
 */
#include <datamodelZri/zriformat.h>
#include <datamodelZri/zrinames.h>

#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

using namespace datamodelZri;

class TestZriFormat : public QObject
{
    Q_OBJECT

private slots:
    void unitScale_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("scale");
        QTest::newRow("metre") << "m" << 1.0;
        QTest::newRow("millimetre") << "mm" << 0.001;
        QTest::newRow("foot word") << "FOOT" << 0.3048;
        QTest::newRow("foot code") << "ft" << 0.3048;
        // Zero is the answer for text that is no known length unit. An area code such as m2 is
        // refused as a whole and not read as m.
        QTest::newRow("unknown") << "parsec-ish" << 0.0;
        QTest::newRow("not a length") << "m2" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }

    void unitScale()
    {
        QFETCH(QString, unit);
        QFETCH(double, scale);
        QCOMPARE(datamodelZri::unitScale(unit), scale);
    }

    void numbersRead()
    {
        QCOMPARE(readDouble(u" 12.5 "), 12.5);
        QCOMPARE(readDouble(u"1.5e3"), 1500.0);
        // A decimal comma spoils the whole text; the result is 0, not the 12 before the comma.
        QCOMPARE(readDouble(u"12,5"), 0.0);
        QCOMPARE(readDouble(u""), 0.0);
        // 64-bit values stay whole.
        QCOMPARE(readLong(u"8589934592"), Q_INT64_C(8589934592));
        QCOMPARE(readLong(u"x"), Q_INT64_C(0));
        QCOMPARE(readInt(u"-7"), -7);
        QVERIFY(readBool(u"true"));
        // The digit 1 counts as true only when the second argument allows it, and the word is
        // matched by case.
        QVERIFY(!readBool(u"1"));
        QVERIFY(readBool(u"1", true));
        QVERIFY(!readBool(u"TRUE"));
    }

    // Plain decimals take a shorter way than other notations: both must give the value, to the
    // bit, that Qt's conversion gives.
    void numbersReadAsQtReadsThem_data()
    {
        QTest::addColumn<QString>("text");
        // Several texts sit on a limit: 2147483648 is one above the largest int, 4294967296 one
        // above the largest uint, and 9007199254740993 has no exact double. A fast way that
        // overflows or rounds differently fails here.
        for (const char* text :
            {"0", "-0", "12.500000", "-0.000000", "0.1", "0.30000000000000004", "9007199254740993",
                "123456789012345678901234567890.5", "007", "999999999", "1000000000", "2147483648",
                "-2147483649", "4294967296", "123456789012345678", "1234567890123456789", "1.",
                ".5", "-", "+3", "1e5", " 3 ", "1.5.2", "--1", "0x10", "12a", ""}) {
            QTest::newRow(text) << QString::fromLatin1(text);
        }
    }

    void numbersReadAsQtReadsThem()
    {
        QFETCH(QString, text);
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        const double expected = ok ? number : 0.0;
        const double value = readDouble(text);
        // Minus zero equals zero in a comparison, so the sign of "-0" needs a check of its own.
        QCOMPARE(std::signbit(value), std::signbit(expected));
        QCOMPARE(value, expected);
        const qint64 whole = text.trimmed().toLongLong(&ok);
        QCOMPARE(readLong(text), ok ? whole : 0);
        const int small = text.trimmed().toInt(&ok);
        QCOMPARE(readInt(text), ok ? small : 0);
        const uint index = text.trimmed().toUInt(&ok);
        // Success comes back as the return value and the number through the reference, so the
        // number is compared only after a successful read.
        uint read = 0;
        QCOMPARE(readUnsigned(text, read), ok);
        if (ok)
            QCOMPARE(read, index);
    }

    void numbersWritten()
    {
        QCOMPARE(formatFixed(12.5), QStringLiteral("12.500000"));
        // The value rounds to zero at six decimals but keeps its minus sign.
        QCOMPARE(formatFixed(-0.0000004), QStringLiteral("-0.000000"));
        QCOMPARE(formatGeneral(1234567.0), QStringLiteral("1.23457e+06"));
        QCOMPARE(formatGeneral(2.5), QStringLiteral("2.5"));
        QCOMPARE(formatBool(false), QString(names::falseText));
    }

    void identifiers()
    {
        const model::IdMapping mapping {{"1", "wall"}, {"2", "mat"}};
        QCOMPARE(objectId(mapping, u"1", QString()), QStringLiteral("wall"));
        // A key that the table lacks is used as the identifier itself.
        QCOMPARE(objectId(mapping, u"7", QString()), QStringLiteral("7"));
        QCOMPARE(objectId(mapping, u"1", "ns"), QStringLiteral("ns::wall"));
        // A saved import read again keeps one prefix.
        QCOMPARE(qualifyId("ns::wall", "ns"), QStringLiteral("ns::wall"));
        QCOMPARE(materialId(mapping, u"2"), QStringLiteral("mat"));
    }

    void duplicatesRepairedInFileOrder()
    {
        QXmlStreamReader reader(QByteArrayLiteral(
            "<IDMapping version=\"1\"><ID k=\"9\" v=\"X\"/><ID k=\"2\" v=\"X\"/>"
            "<ID k=\"5\" v=\"X:1\"/><ID k=\"3\" v=\"X\"/><ID k=\"4\" v=\"Y\"/></IDMapping>"));
        // The reader has to stand on the table's start element before readIdMapping() takes over.
        reader.readNextStartElement();
        model::IdMapping mapping;
        QStringList keys;
        int status = 0;
        model::readIdMapping(reader, mapping, status, &keys);
        QCOMPARE(status, 1);
        QCOMPARE(keys, QStringList({"9", "2", "5", "3", "4"}));
        // The first X in file order, key 9, keeps its value. Key 2 would become X:1, which key 5
        // holds, so it gets X:2, and key 3 gets X:3: two entries changed.
        QCOMPARE(repairDuplicateIds(mapping, keys), 2);
        QCOMPARE(mapping.value("9"), QStringLiteral("X"));
        // The suffix :1 is taken in the file already.
        QCOMPARE(mapping.value("2"), QStringLiteral("X:2"));
        QCOMPARE(mapping.value("5"), QStringLiteral("X:1"));
        QCOMPARE(mapping.value("3"), QStringLiteral("X:3"));
        QCOMPARE(mapping.value("4"), QStringLiteral("Y"));
    }

    void idNamespace()
    {
        const QString ns = makeIdNamespace("/data/models/house.v2.zrixml");
        QCOMPARE(ns,
            QStringLiteral("-")
                + QString::fromLatin1(
                    QCryptographicHash::hash("house.v2", QCryptographicHash::Md5).toHex())
                + QStringLiteral("0zr0"));
        // One dash, 32 hex digits of the hash and the four closing characters make 37. Only the
        // file name without folder and last suffix is hashed.
        QCOMPARE(ns.size(), 37);
        QVERIFY(hasIdNamespace("root" + ns));
        QVERIFY(!hasIdNamespace("root"));
    }
};

VELMAR_TEST(TestZriFormat)

#include "tst_zriformat.moc"
