/*
 * Checks a small XML reader against QXmlStreamReader by turning what both report into lines of
 * text and comparing the lists. One table of documents, well-formed and faulty, feeds three tests:
 * one against the general reader, and two that compare FastXmlReader with itself when its
 * shortcuts for plain text and blanks are used. The remaining tests step through short documents
 * by hand and check positions, element bytes and line numbers. The reader is given pointers to the
 * start and end of a byte array, so the array has to outlive it.
 */
#include <datamodelZri/fastxmlreader.h>

#include <testSupport/testregistry.h>

#include <QStringList>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <type_traits>

using datamodelZri::FastXmlReader;

namespace {

// The tokens of a reader as text, one line each; the last line is "error" when it stopped on
// one.
// With plainTexts, FastXmlReader's readPlainText is tried on every start tag, and what it reads
// is written as the tokens it stands for; with skippingBlanks, its skipBlanks is called before
// every token.
template <typename Reader>
QStringList tokens(Reader& reader, const QStringList& attributeNames, bool plainTexts = false,
    bool skippingBlanks = false)
{
    // The loop ends on an error as well as at the end of the document, since atEnd() is true for
    // both. That is why the error can be noted once, after the loop.
    QStringList lines;
    while (!reader.atEnd()) {
        // The general reader has neither skipBlanks nor readPlainText. The constexpr test drops
        // these calls from its instance of the template, which would not compile with them.
        if constexpr (std::is_same_v<Reader, FastXmlReader>) {
            if (skippingBlanks)
                reader.skipBlanks();
        }
        reader.readNext();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            QString line = QStringLiteral("start ") + reader.name().toString();
            const auto attributes = reader.attributes();
            // Attributes are asked for by name and in the caller's order, so their order in the
            // tag plays no part. An absent attribute leaves no trace while an empty one gives
            // "x=[]", which keeps the two apart.
            for (const QString& name : attributeNames) {
                if (attributes.hasAttribute(QLatin1String(name.toLatin1())))
                    line += QLatin1Char(' ') + name + QStringLiteral("=[")
                        + attributes.value(QLatin1String(name.toLatin1())).toString()
                        + QLatin1Char(']');
            }
            lines << line;
            QLatin1String text;
            if constexpr (std::is_same_v<Reader, FastXmlReader>) {
                // On success the element's end tag has been consumed too, so no EndElement token
                // follows and its line is written here. For <c>x y</c> the lines are "start c",
                // "text [x y]" and "end c". On failure nothing is added and the loop goes on with
                // the ordinary tokens.
                if (plainTexts && reader.readPlainText(text)) {
                    const bool blank = std::all_of(text.begin(), text.end(),
                        [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
                    // An element without content has no Characters token, so an empty text must
                    // not produce a line; <b></b> gives just its start and end.
                    if (!text.isEmpty())
                        lines << QStringLiteral("text%1 [%2]")
                                     .arg(blank ? QStringLiteral(" blank") : QString(), text);
                    lines << QStringLiteral("end ") + reader.name().toString();
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            lines << QStringLiteral("end ") + reader.name().toString();
            break;
        case QXmlStreamReader::Characters:
            lines << QStringLiteral("text%1 [%2]")
                         .arg(reader.isWhitespace() ? QStringLiteral(" blank") : QString(),
                             reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            lines << QStringLiteral("comment [%1]").arg(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            lines << QStringLiteral("instruction");
            break;
        // Tokens such as the StartDocument that QXmlStreamReader reports first give no line, so a
        // reader that reports no such token still compares equal.
        default:
            break;
        }
    }
    if (reader.hasError())
        lines << QStringLiteral("error");
    return lines;
}

} // namespace

// The data functions of the two shortcut tests call the one of the first test, so a row added
// there runs through all three comparisons.
class TestFastXmlReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheGeneralReader_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("nested and empty") << QByteArray("<a x=\"1\"><b/><c y='2'></c></a>");
        QTest::newRow("blanks and text") << QByteArray("<a>\n  <b>text</b>\n  \t</a>");
        // The numeric references stand for A, B and a character above U+FFFF, which a QString has
        // to hold as two code units.
        QTest::newRow("references") << QByteArray(
            "<a x=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#x1F600;\">&lt;b&gt; &#233;</a>");
        // XML turns a literal line end or tab in a value into a blank, so x reads "one two three
        // four", with \r\n counting as one line end. The references in y keep their newline and
        // tab. In text, both \r\n and a lone \r become \n.
        QTest::newRow("line ends and blanks in values")
            << QByteArray("<a x=\"one\r\ntwo\tthree\nfour\" y=\"&#10;&#9;\">x\r\ny\rz</a>");
        QTest::newRow("utf-8") << QByteArray(
            "<a x=\"M\xc3\xbcller \xe2\x82\xac\">\xc3\xa4\xc3\xb6</a>");
        QTest::newRow("cdata, comment, instruction")
            << QByteArray("<a><![CDATA[ <x> & ]]><!-- note --><?pi data?> </a>");
        QTest::newRow("blank cdata") << QByteArray("<a><![CDATA[   ]]></a>");
        QTest::newRow("blanks inside tags") << QByteArray("<a  x = \"1\"  ><b\n/></a >");
        // From here on the rows are mainly faulty documents. For those where the general reader
        // fails, the first test asks only that both lists end in "error".
        QTest::newRow("tag mismatch") << QByteArray("<a><b></a></b>");
        QTest::newRow("unterminated element") << QByteArray("<a><b>");
        QTest::newRow("unterminated tag") << QByteArray("<a x=\"1\"");
        QTest::newRow("unterminated value") << QByteArray("<a x=\"1></a>");
        QTest::newRow("attribute twice") << QByteArray("<a x=\"1\" x=\"2\"/>");
        QTest::newRow("no blank between attributes") << QByteArray("<a x=\"1\"y=\"2\"/>");
        QTest::newRow("value without quotes") << QByteArray("<a x=1/>");
        QTest::newRow("lt in value") << QByteArray("<a x=\"<\"/>");
        // Without a document type only lt, gt, amp, quot and apos are declared, so this name is an
        // error.
        QTest::newRow("undeclared entity") << QByteArray("<a>&nbsp;</a>");
        QTest::newRow("bad character reference") << QByteArray("<a>&#0;</a>");
        QTest::newRow("unterminated reference") << QByteArray("<a>&amp</a>");
        QTest::newRow("unterminated comment") << QByteArray("<a><!-- x </a>");
        QTest::newRow("end tag without start") << QByteArray("<a></a></b>");
        // The byte c3 opens a sequence of two, but 28 is no continuation byte. The next row cuts a
        // sequence of three after its second byte.
        QTest::newRow("no utf-8 in a value") << QByteArray("<a x=\"\xc3\x28\"/>");
        QTest::newRow("no utf-8 in text") << QByteArray("<a>\xe2\x82</a>");
        QTest::newRow("name starting with a digit") << QByteArray("<a><1/></a>");
        // The text " y" matters for skipBlanks: its leading blank belongs to a text that is not
        // blank and has to stay.
        QTest::newRow("blanks after an empty element")
            << QByteArray("<a><b/>\n <c/>\t<d>x</d> <e> y</e> </a>");
        // Covers the contents readPlainText can meet: nothing, a text, blanks only, and a text
        // followed by a child element. The last is not plain, as the end tag does not come
        // straight after the text.
        QTest::newRow("empty and plain contents")
            << QByteArray("<a><b></b><c>x y</c><d>\n\t </d><e>z<f/></e></a>");
        // This row and the next two have a text whose end tag is missing, cut short or merely
        // begins with the right name. Taking such a text as plain would hide the fault.
        QTest::newRow("text to the end") << QByteArray("<a>text");
        QTest::newRow("end tag cut short") << QByteArray("<a>x</a");
        QTest::newRow("end tag of a longer name") << QByteArray("<a>x</ab>");
    }

    void readsAsTheGeneralReader()
    {
        QFETCH(QByteArray, xml);
        const QStringList names {QStringLiteral("x"), QStringLiteral("y")};
        QXmlStreamReader general(xml);
        FastXmlReader own(xml.constData(), xml.constData() + xml.size());
        const QStringList expected = tokens(general, names);
        const QStringList read = tokens(own, names);
        // The general reader decodes ahead, so it may stop on a fault before the tokens in
        // front of it: a fault is compared as such.
        if (expected.last() == QLatin1String("error"))
            QCOMPARE(read.last(), expected.last());
        else
            QCOMPARE(read, expected);
    }

    void plainTextsReadAsTheirTokens_data() { readsAsTheGeneralReader_data(); }

    // An element's plain text taken at once reads as the text and end tag it stands for; any
    // other content is left to the tokens.
    void plainTextsReadAsTheirTokens()
    {
        QFETCH(QByteArray, xml);
        const QStringList names {QStringLiteral("x"), QStringLiteral("y")};
        FastXmlReader own(xml.constData(), xml.constData() + xml.size());
        FastXmlReader plain(xml.constData(), xml.constData() + xml.size());
        // Both sides are FastXmlReader, so faulty documents are compared line by line too,
        // including how many tokens come before the error.
        QCOMPARE(tokens(plain, names, true), tokens(own, names));
    }

    void blanksSkippedLeaveTheOtherTokens_data() { readsAsTheGeneralReader_data(); }

    void blanksSkippedLeaveTheOtherTokens()
    {
        QFETCH(QByteArray, xml);
        const QStringList names {QStringLiteral("x"), QStringLiteral("y")};
        FastXmlReader own(xml.constData(), xml.constData() + xml.size());
        FastXmlReader skipping(xml.constData(), xml.constData() + xml.size());
        QStringList expected = tokens(own, names);
        // The expected list is the ordinary one without its blank texts. skipBlanks must therefore
        // drop just those runs that isWhitespace() reports as blank, and must neither hide an
        // error nor bring one about.
        expected.erase(
            std::remove_if(expected.begin(), expected.end(),
                [](const QString& line) { return line.startsWith(QLatin1String("text blank")); }),
            expected.end());
        QCOMPARE(tokens(skipping, names, false, true), expected);
    }

    // An element its caller read from the bytes is passed over: the reader stands on its end
    // tag and goes on after it as after the element's tokens.
    void passesOverAnElementItsCallerRead()
    {
        const QByteArray xml("<a><b/><c x=\"1\">t</c>\n<d/></a>");
        FastXmlReader reader(xml.constData(), xml.constData() + xml.size());
        reader.readNext();
        reader.readNext();
        QVERIFY(reader.isStartElement());
        // The reader stands on the start of <b/>, whose end token is still due although its bytes
        // are used up. There is no position to read on from at this point, hence null; after the
        // next token there is one.
        QVERIFY(!reader.position());
        reader.readNext();
        const char* const from = reader.position();
        QCOMPARE(from, xml.constData() + xml.indexOf("<c"));
        QCOMPARE(reader.end(), xml.constData() + xml.size());
        // The pointer passed is the one just behind "</c>", here the newline at offset 21. The
        // caller has to know where the element ends and what it is called.
        reader.passElement(xml.constData() + xml.indexOf("\n"), QLatin1String("c"));
        QVERIFY(reader.isEndElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("c"));
        // The offset is that of the end tag's first byte, 17, and not of the byte behind it.
        QCOMPARE(reader.tokenOffset(), qint64(xml.indexOf("</c>")));
        QCOMPARE(tokens(reader, {}),
            (QStringList {QStringLiteral("text blank [\n]"), QStringLiteral("start d"),
                QStringLiteral("end d"), QStringLiteral("end a")}));
        QCOMPARE(reader.lineNumber(), qint64(2));
    }

    // The bytes of an element, and the reader on its end tag.
    void readsTheBytesOfAnElement()
    {
        const QByteArray xml("<a><b x=\"1\"><c/></b><d/></a>");
        FastXmlReader reader(xml.constData(), xml.constData() + xml.size());
        reader.readNext();
        QVERIFY(reader.readNextStartElement());
        // Called on a start tag, it returns the bytes from that tag through the matching end tag,
        // children included, and leaves the reader on the end tag. For <d/> the single tag is
        // both.
        QCOMPARE(reader.readElementBytes(), QByteArray("<b x=\"1\"><c/></b>"));
        QVERIFY(reader.isEndElement());
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.readElementBytes(), QByteArray("<d/>"));
        QCOMPARE(reader.name(), QLatin1String("d"));
        // With no sibling left, the search stops on the parent's end tag and returns false, so the
        // name is then "a".
        QVERIFY(!reader.readNextStartElement());
        QCOMPARE(reader.name(), QLatin1String("a"));
    }

    // Lines count from the first line given; an error stops the reader.
    void reportsTheLineOfAnError()
    {
        const QByteArray xml("<a>\n<b>\n</c>");
        // The first line is numbered 10. The tag </c> that fails to close <b> is on the third
        // line, so the error is at 10 + 2 = 12.
        FastXmlReader reader(xml.constData(), xml.constData() + xml.size(), 10, 100);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY(reader.hasError());
        QCOMPARE(reader.lineNumber(), 12);
        QCOMPARE(reader.tokenType(), QXmlStreamReader::Invalid);
        // Reading on after an error must not bring the reader back to life: the token stays
        // Invalid.
        reader.readNext();
        QCOMPARE(reader.tokenType(), QXmlStreamReader::Invalid);
    }
};

VELMAR_TEST(TestFastXmlReader)
#include "tst_fastxmlreader.moc"
