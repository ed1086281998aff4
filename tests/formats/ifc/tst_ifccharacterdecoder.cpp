/*
 * Checks the conversion between the escaped text of STEP files and Unicode in both directions. One
 * table feeds raw bytes to the decoder and compares the result as text; a second one checks the
 * exact bytes the encoder gives and then decodes them again. Compatibility mode and the system
 * code page are settings shared by the whole process that change what decoding returns, so the
 * singletons are reset before and after each test run.
 */
#include <ifcparse/characterdecoder.h>

#include <basic/platform.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using IfcParse::CharacterDecoder;

namespace {

// Reads the decoder's result as UTF-8, so it fits only tests that run with compatibility mode off.
QString decoded(const QByteArray& raw)
{
    return QString::fromStdString(CharacterDecoder::decode(raw.toStdString()));
}

} // namespace

class TestIfcCharacterDecoder : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void decodesEveryEscape_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("Wall 1") << QStringLiteral("Wall 1");
        QTest::newRow("quote and backslash") << QByteArray("it''s a\\\\b") << QStringLiteral("it's a\\b");
        QTest::newRow("\\S\\ page 1") << QByteArray("M\\S\\|ller") << QStringLiteral("M\u00fcller");
        QTest::newRow("\\P?\\ selects page 2") << QByteArray("\\PB\\\\S\\9") << QStringLiteral("\u0161");
        QTest::newRow("\\X\\") << QByteArray("Gr\\X\\FC\\X\\DF") << QStringLiteral("Gr\u00fc\u00df");
        QTest::newRow("\\X2\\ several units")
            << QByteArray("\\X2\\00C400D6\\X0\\rger") << QStringLiteral("\u00c4\u00d6rger");
        // The two units must be joined into one character: 0x10000 + 0x3D * 0x400 + 0x200 =
        // 0x1F600.
        QTest::newRow("\\X2\\ surrogate pair") << QByteArray("\\X2\\D83DDE00\\X0\\") << QStringLiteral("\U0001F600");
        QTest::newRow("\\X4\\") << QByteArray("\\X4\\0001F600\\X0\\!") << QStringLiteral("\U0001F600!");
        QTest::newRow("raw UTF-8 kept") << QByteArray("M\xc3\xbcller") << QStringLiteral("M\u00fcller");
        // 0xFC followed by 'l' is not valid UTF-8, so the bytes are read in the default page
        // Windows-1252, where 0x80 is the euro sign.
        QTest::newRow("raw 8-bit as system code page") << QByteArray("M\xfcller \x80")
                                                       << QStringLiteral("M\u00fcller \u20ac");
        // From here on the escapes are cut off or malformed; they come back unchanged, so no text
        // of the file gets lost.
        QTest::newRow("unterminated \\X2\\ kept") << QByteArray("a\\X2\\00C4") << QStringLiteral("a\\X2\\00C4");
        QTest::newRow("bad hex kept") << QByteArray("\\X\\G1") << QStringLiteral("\\X\\G1");
        QTest::newRow("trailing backslash kept") << QByteArray("a\\") << QStringLiteral("a\\");
        QTest::newRow("\\S\\ at the end kept") << QByteArray("a\\S\\") << QStringLiteral("a\\S\\");
    }

    void decodesEveryEscape()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        QCOMPARE(decoded(raw), text);
    }

    // Compatibility mode gives the characters above 127 in the system code page instead of UTF-8.
    void compatibilityModeWritesTheSystemCodePage()
    {
        CharacterDecoder::setCompatibilityMode(true);
        QCOMPARE(QByteArray::fromStdString(CharacterDecoder::decode("M\\S\\|ller \\X2\\20AC\\X0\\")),
                 QByteArray("M\xfcller \x80"));
        // A character that the code page can't express becomes a question mark.
        QCOMPARE(QByteArray::fromStdString(CharacterDecoder::decode("\\X2\\4E2D\\X0\\")), QByteArray("?"));
        // The euro sign is 0xA4 in this page and 0x80 in Windows-1252, so the next result shows
        // that a change of page takes effect at once.
        QVERIFY(basic::setSystemCodePage("ISO-8859-15"));
        QCOMPARE(QByteArray::fromStdString(CharacterDecoder::decode("\\X2\\20AC\\X0\\")), QByteArray("\xa4"));
        // A refused name must leave the page set before in force.
        QVERIFY(!basic::setSystemCodePage("no-such-code-page"));
        QCOMPARE(basic::systemCodePage(), QByteArray("ISO-8859-15"));
        testSupport::resetSingletons();
        QVERIFY(!CharacterDecoder::compatibilityMode());
        QCOMPARE(basic::systemCodePage(), QByteArray("Windows-1252"));
    }

    void encodingKeepsTheFileSevenBitAndDecodesBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("step");
        QTest::newRow("ascii") << QStringLiteral("Wall 1") << QByteArray("Wall 1");
        QTest::newRow("quote and backslash") << QStringLiteral("it's a\\b") << QByteArray("it''s a\\\\b");
        QTest::newRow("umlauts in one group") << QStringLiteral("\u00c4\u00d6x") << QByteArray("\\X2\\00C400D6\\X0\\x");
        // Characters above U+FFFF are written with eight digits under \X4\, not as a surrogate
        // pair under \X2\.
        QTest::newRow("beyond 16 bits") << QStringLiteral("a\U0001F600") << QByteArray("a\\X4\\0001F600\\X0\\");
        // A line feed is below 128 but still has to be escaped, as control characters can't stand
        // in a STEP string.
        QTest::newRow("line break") << QStringLiteral("a\nb") << QByteArray("a\\X2\\000A\\X0\\b");
    }

    void encodingKeepsTheFileSevenBitAndDecodesBack()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, step);
        const std::string encoded = CharacterDecoder::encode(text.toStdString());
        QCOMPARE(QByteArray::fromStdString(encoded), step);
        QCOMPARE(QString::fromStdString(CharacterDecoder::decode(encoded)), text);
    }
};

VELMAR_TEST(TestIfcCharacterDecoder)
#include "tst_ifccharacterdecoder.moc"
