/*
 * Checks XmlBytesWriter against QXmlStreamWriter, whose output at run time serves as the
 * expectation. elementCalls gives one sequence of calls for both writers, and streamBytes and
 * document collect what they produce, either for a nested fragment or for a whole document with
 * the bytes inserted in pieces. Children formatted in separate writers are compared with the same
 * writer working in place, and appendFixed with QString::number. Both sides must use equal depth,
 * formatting and indentation, since white space is compared too.
 */
#include <datamodelZri/xmlbyteswriter.h>

#include <basic/serializable.h>

#include <testSupport/testregistry.h>

#include <QBuffer>
#include <QRandomGenerator>
#include <QXmlStreamWriter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using datamodelZri::XmlBytesInsertion;
using datamodelZri::XmlBytesWriter;

namespace {

// The same calls on either writer; numbers go to the stream writer as its callers give them.
struct Calls
{
    std::function<void(QXmlStreamWriter&)> stream;
    // May stay empty where a test needs just the stream side; calling an empty std::function
    // throws.
    std::function<void(XmlBytesWriter&)> bytes;
};

// Elements of every kind the section writers use, with texts that need escaping.
Calls elementCalls(const QString& text)
{
    // The generic lambda is compiled for both writer types, so a call added here must exist on
    // both under the same name. Numbers are the exception and go through the two callbacks. The
    // text is captured by value because the returned functions outlive this call. Start and end
    // calls balance, so the sequence can be repeated as siblings.
    auto write = [text](auto& writer, auto number, auto fixed) {
        writer.writeStartElement(QLatin1String("data3D"));
        writer.writeAttribute(QLatin1String("refID"), text);
        writer.writeEmptyElement(QLatin1String("p"));
        // An empty element still takes attributes after it is written; its tag closes with the
        // next element or end call.
        number(writer, QLatin1String("n"), 0);
        fixed(writer, QLatin1String("x"), -12.5);
        writer.writeStartElement(QLatin1String("solid"));
        writer.writeStartElement(QLatin1String("face"));
        writer.writeStartElement(QLatin1String("t"));
        // The largest unsigned 32-bit value, which a signed 32-bit path would turn into -1.
        number(writer, QLatin1String("p1"), 4294967295LL);
        writer.writeEndElement();
        writer.writeStartElement(QLatin1String("t"));
        writer.writeEmptyElement(QLatin1String("tex"));
        writer.writeAttribute(QLatin1String("coords"), QLatin1String("0.000000 1.000000"));
        // Ends t and not tex, since an empty element is not on the stack of open ones.
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeStartElement(QLatin1String("empty"));
        // An element ended with nothing written into it is shortened by the stream writer to
        // <empty/>.
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeStartElement(QLatin1String("dataText"));
        writer.writeEmptyElement(QLatin1String("item"));
        writer.writeAttribute(QLatin1String("text"), text);
        writer.writeEndElement();
        writer.writeStartElement(QLatin1String("propertySection"));
        writer.writeComment(QStringLiteral(" first "));
        // Comment text is not escaped, and Qt requires that it neither contains "--" nor ends with
        // "-". Texts added to the rows have to keep to that.
        writer.writeComment(text);
        writer.writeStartElement(QLatin1String("property"));
        writer.writeAttribute(QLatin1String("refID"), QLatin1String("7"));
        writer.writeCharacters(text);
        writer.writeEndElement();
        writer.writeStartElement(QLatin1String("property"));
        // Writing an empty text still closes the start tag, so the result is <property></property>
        // and not the short form.
        writer.writeCharacters(QString());
        writer.writeEndElement();
        writer.writeComment(QStringLiteral(" after "));
        writer.writeStartElement(QLatin1String("property"));
        writer.writeTextElement(QLatin1String("val"), text);
        writer.writeTextElement(QLatin1String("val"), QString());
        writer.writeEndElement();
        writer.writeEndElement();
    };
    Calls calls;
    calls.stream = [write](QXmlStreamWriter& writer) {
        write(
            writer,
            [](QXmlStreamWriter& w, QLatin1String name, qint64 value) {
                w.writeAttribute(name, QString::number(value));
            },
            [](QXmlStreamWriter& w, QLatin1String name, double value) {
                // The six decimals match writeFixedAttribute on the other side: -12.5 becomes
                // -12.500000.
                w.writeAttribute(name, QString::number(value, 'f', 6));
            });
    };
    calls.bytes = [write](XmlBytesWriter& writer) {
        write(
            writer,
            [](XmlBytesWriter& w, QLatin1String name, qint64 value) {
                w.writeAttribute(name, value);
            },
            [](XmlBytesWriter& w, QLatin1String name, double value) {
                w.writeFixedAttribute(name, value);
            });
    };
    return calls;
}

// The stream writer's bytes of the calls below depth stand-in elements, from the '>' of the
// innermost on; and whether it met a character XML cannot hold.
QByteArray streamBytes(const Calls& calls, int depth, bool autoFormatting, int indent, bool& failed)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(autoFormatting);
    writer.setAutoFormattingIndent(indent);
    for (int i = 0; i < depth; ++i)
        writer.writeStartElement(QStringLiteral("outer"));
    // With elements open, the '>' of the innermost is still to be written at this position and is
    // skipped. At depth 0 nothing has been written, so there is nothing to skip.
    const qint64 start = buffer.pos() + (depth > 0 ? 1 : 0);
    calls.stream(writer);
    failed = writer.hasError();
    return buffer.data().mid(int(start));
}

// A document whose section holds the elements, written through the stream writer alone or
// with the elements put in as bytes, in pieces of the given number of elements.
QByteArray document(bool device, bool autoFormatting, int copies, int piece, const QString& text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString string;
    QXmlStreamWriter writer(&string);
    // The writer starts out on the string and is moved to the buffer before its first output; a
    // later move would split the document between the two.
    if (device)
        writer.setDevice(&buffer);
    writer.setAutoFormatting(autoFormatting);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("objects"));
    writer.writeEmptyElement(QStringLiteral("before"));
    writer.writeStartElement(QStringLiteral("objectDataSection"));
    // The start tag of the section is still open after this attribute, so the insertion has to
    // cope with a '>' that the stream writer has not yet written.
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.4"));
    const Calls calls = elementCalls(text);
    // A piece of 0 selects the reference, written through the stream writer alone.
    if (piece == 0) {
        for (int i = 0; i < copies; ++i)
            calls.stream(writer);
    } else {
        // The indentation is handed over here and on the next line, and has to repeat the value
        // set on the stream writer above.
        XmlBytesInsertion insertion(writer, 2);
        XmlBytesWriter bytes = XmlBytesWriter::forStream(writer, 2);
        for (int i = 1; i <= copies; ++i) {
            calls.bytes(bytes);
            // Counting from 1 puts the cut after each full piece, and the second condition sends
            // the rest. Five copies in pieces of 2 are inserted after copies 2, 4 and 5.
            if (i % piece == 0 || i == copies)
                insertion.insert(bytes.takeBytes());
        }
        // Comes before the stream writer goes on, so that the end tag and the following element
        // are written as if the elements had passed through it.
        insertion.finish();
    }
    writer.writeEndElement();
    writer.writeEmptyElement(QStringLiteral("after"));
    writer.writeEndDocument();
    return device ? buffer.data() : string.toUtf8();
}

} // namespace

class TestXmlBytesWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesTheStreamWritersBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("autoFormatting");
        QTest::addColumn<int>("indent");
        QTest::newRow("plain") << QStringLiteral("17") << 2 << true << 2;
        QTest::newRow("markup characters") << QStringLiteral("a<b>&\"c\"'d'") << 2 << true << 2;
        QTest::newRow("line ends and tabs") << QStringLiteral("a\tb\nc\rd") << 1 << true << 2;
        // Characters of two, three and four bytes in UTF-8; the last one is a surrogate pair in
        // the QString. The literal is split so that the c does not join the hex escape.
        QTest::newRow("beyond ASCII") << QString::fromUtf8("Fl\xC3\xA4"
                                                           "che \xE2\x82\xAC \xF0\x9D\x84\x9E")
                                      << 2 << true << 4;
        QTest::newRow("not formatted") << QStringLiteral("x") << 2 << false << 2;
        // A negative indentation makes the stream writer use that number of tabs for each level.
        QTest::newRow("tabs") << QStringLiteral("x") << 3 << true << -1;
        QTest::newRow("at the top") << QStringLiteral("x") << 0 << true << 2;
        // The deepest element, tex, lies four levels below the start: at depth 14 that is 18
        // levels or 72 spaces, and in the next row 28 levels or 112 spaces.
        QTest::newRow("deep") << QStringLiteral("x") << 14 << true << 4;
        QTest::newRow("deeper") << QStringLiteral("x") << 24 << true << 4;
        QTest::newRow("deeper with tabs") << QStringLiteral("x") << 24 << true << -1;
        QTest::newRow("control character") << QStringLiteral("a\x01z") << 2 << true << 2;
    }
    void writesTheStreamWritersBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, depth);
        QFETCH(bool, autoFormatting);
        QFETCH(int, indent);
        const Calls calls = elementCalls(text);
        bool streamFailed = false;
        const QByteArray expected = streamBytes(calls, depth, autoFormatting, indent, streamFailed);
        XmlBytesWriter writer(depth, autoFormatting, indent);
        calls.bytes(writer);
        QCOMPARE(writer.bytes(), expected);
        // The error flags must agree as well as the bytes, which matters for the row with the
        // control character.
        QCOMPARE(writer.hasEncodingError(), streamFailed);
    }

    // Text without the characters XML cannot hold is the text that the stream writer writes
    // after basic::xmlSafeText, and fails nothing.
    void writesSafeTextAsTheStreamWriterAfterTheSafeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("Concrete C30/37");
        QTest::newRow("markup and line ends") << QStringLiteral("<a & \"b\">\t\n\r'c'");
        QTest::newRow("control characters") << QStringLiteral("a\x01\x0B\x0C\x1Fz");
        QTest::newRow("non-characters") << QString::fromUtf8("a\xEF\xBF\xBE\xEF\xBF\xBFz");
        // A high half before a letter, a low half with no high one before it, and a high half at
        // the end of the text. They are put together from QChars because valid UTF-8 cannot
        // express them.
        QTest::newRow("lone halves")
            << QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00) + QChar(0xD801);
        QTest::newRow("pair and beyond ASCII")
            << QString::fromUtf8("\xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E");
        QTest::newRow("empty") << QString();
    }
    void writesSafeTextAsTheStreamWriterAfterTheSafeText()
    {
        QFETCH(QString, text);
        Calls calls;
        // Sets the stream side alone; the bytes are written by hand below, because the two sides
        // call different methods here.
        calls.stream = [text](QXmlStreamWriter& writer) {
            writer.writeStartElement(QStringLiteral("property"));
            writer.writeCharacters(basic::xmlSafeText(text));
            writer.writeEndElement();
        };
        bool streamFailed = false;
        const QByteArray expected = streamBytes(calls, 2, true, 2, streamFailed);
        // Makes sure that the reference itself is valid: the text after basic::xmlSafeText must
        // hold nothing that the stream writer rejects.
        QVERIFY(!streamFailed);
        XmlBytesWriter writer(2, true, 2);
        writer.writeStartElement(QLatin1String("property"));
        // Gets the raw text, so the replacing and the escaping both happen inside this call.
        writer.writeSafeCharacters(text);
        writer.writeEndElement();
        QCOMPARE(writer.bytes(), expected);
        QVERIFY(!writer.hasEncodingError());
    }

    void insertsAsTheStreamWriterWrites_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("autoFormatting");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("piece");
        QTest::newRow("file, one piece") << true << true << 3 << 3;
        QTest::newRow("file, several pieces") << true << true << 5 << 2;
        QTest::newRow("text, several pieces") << false << true << 5 << 2;
        QTest::newRow("file, not formatted") << true << false << 4 << 1;
        // Pieces of 3 and 1, so the last insertion is smaller than the one before it.
        QTest::newRow("text, not formatted") << false << false << 4 << 3;
        // No insertion takes place, yet finish is still called. The section must end as it does
        // when the stream writer gets no content for it.
        QTest::newRow("nothing") << true << true << 0 << 1;
    }
    void insertsAsTheStreamWriterWrites()
    {
        QFETCH(bool, device);
        QFETCH(bool, autoFormatting);
        QFETCH(int, copies);
        QFETCH(int, piece);
        const QString text = QString::fromUtf8("W\xC3\xA4nde & <T\xC3\xBCren>");
        // Both documents use the same target and formatting and differ in the piece alone, where 0
        // stands for the reference.
        QCOMPARE(document(device, autoFormatting, copies, piece, text),
            document(device, autoFormatting, copies, 0, text));
    }

    // Children formatted apart, in parts, and put in give the bytes of children written in
    // place: the indentation before each, the closing of the last empty one, the line before
    // what follows.
    void appendsChildrenAsWrittenInPlace_data()
    {
        QTest::addColumn<bool>("autoFormatting");
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("perPart");
        QTest::addColumn<bool>("siblingAfter");
        // Five children in parts of two make parts of 2, 2 and 1.
        QTest::newRow("parts, end after") << true << 5 << 2 << false;
        QTest::newRow("parts, sibling after") << true << 5 << 2 << true;
        QTest::newRow("one part") << true << 3 << 3 << true;
        QTest::newRow("no children") << true << 0 << 2 << false;
        QTest::newRow("unformatted") << false << 5 << 2 << true;
    }
    void appendsChildrenAsWrittenInPlace()
    {
        QFETCH(bool, autoFormatting);
        QFETCH(int, children);
        QFETCH(int, perPart);
        QFETCH(bool, siblingAfter);
        // Even children are empty elements and odd ones have a child of their own. In the rows
        // with 5 or 3 children the last one is even, so the final part ends in an empty element
        // that what follows has to close.
        const auto child = [](XmlBytesWriter& writer, int i) {
            if (i % 2 == 0) {
                writer.writeEmptyElement(QLatin1String("p"));
                writer.writeAttribute(QLatin1String("n"), qint64(i));
                return;
            }
            writer.writeStartElement(QLatin1String("t"));
            writer.writeEmptyElement(QLatin1String("tex"));
            writer.writeAttribute(QLatin1String("coords"), QLatin1String("0 1"));
            writer.writeEndElement();
        };
        const auto write = [&](bool apart) {
            XmlBytesWriter writer(1, autoFormatting, 2);
            writer.writeStartElement(QLatin1String("data3D"));
            writer.writeAttribute(QLatin1String("refID"), QLatin1String("3"));
            if (apart) {
                for (int first = 0; first < children; first += perPart) {
                    // Made while the start tag of data3D may still be open; the part has to indent
                    // for the level below it, not for the level of data3D.
                    XmlBytesWriter part = writer.forChildren();
                    for (int i = first; i < std::min(children, first + perPart); ++i)
                        child(part, i);
                    writer.appendChildren(part);
                }
                // A part without content must leave the bytes as they are, both after other parts
                // and, in the row without children, directly after the start tag.
                XmlBytesWriter none = writer.forChildren();
                writer.appendChildren(none);
            } else {
                for (int i = 0; i < children; ++i)
                    child(writer, i);
            }
            if (siblingAfter) {
                writer.writeStartElement(QLatin1String("solid"));
                writer.writeEndElement();
            }
            writer.writeEndElement();
            return writer.bytes();
        };
        // The reference is the same writer used in place, not Qt; writesTheStreamWritersBytes is
        // what ties the in-place output to the stream writer.
        QCOMPARE(write(true), write(false));
    }

    void appendedChildrenKeepTheirEncodingError()
    {
        XmlBytesWriter writer(0, true, 2);
        writer.writeStartElement(QLatin1String("dataText"));
        XmlBytesWriter part = writer.forChildren();
        // The bad character goes to the part alone, so the flag checked on the parent can come
        // only from appendChildren.
        part.writeTextElement(QLatin1String("item"), QString(QChar(0x1)));
        writer.appendChildren(part);
        QVERIFY(writer.hasEncodingError());
    }

    // Halfway values round away from zero as the stream's number form does, where the
    // standard's shortest conversions would round to even.
    void formatsFixedNumbersAsQt_data()
    {
        QTest::addColumn<double>("value");
        // 0.0078125 is exactly 1/128 and lies halfway between two results of six decimals: away
        // from zero gives 0.007813, to even would give 0.007812. The list also has signed zeros,
        // the smallest double, one with 301 digits before the point, infinity and NaN.
        for (const double value : {0.0, -0.0, 1.0, -1.0, 12.5, 0.0078125, -0.0078125, 2.5e-7, -1e-9,
                 1e-7, 0.1, 123456.7890125, 1e14 + 0.5, 1e15, -3.75e17, 1e300, 5e-324,
                 // Near a half of the last decimal without lying on it, on both sides of a
                 // million.
                 5e-7, -1.5e-6, 1.0000005, 999999.9999995, 1000000.0000005, 999999.999999,
                 0.9999999, -0.0000004, std::numeric_limits<double>::infinity(), std::nan("")}) {
            // Seventeen significant digits tell any two finite doubles apart, so close neighbours
            // still get row names of their own.
            QTest::newRow(qPrintable(QString::number(value, 'g', 17))) << value;
        }
    }
    void formatsFixedNumbersAsQt()
    {
        QFETCH(double, value);
        QByteArray text;
        // The function appends, so the array has to start empty for the comparison to see this
        // number alone.
        datamodelZri::appendFixed(text, value);
        QCOMPARE(QString::fromLatin1(text), QString::number(value, 'f', 6));
    }

    void formatsManyFixedNumbersAsQt()
    {
        // The fixed seed brings the same numbers again on the next run, so a failure can be
        // repeated.
        QRandomGenerator random(7);
        for (int i = 0; i < 200000; ++i) {
            // Coordinates of every size, and multiples of binary fractions, which hold the
            // halfway cases.
            const double value = i % 2 == 0
                ? (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-8, 12))
                : double(random.bounded(-(1 << 29), 1 << 29)) / double(1 << random.bounded(0, 24));
            QByteArray text;
            datamodelZri::appendFixed(text, value);
            // Stops at the first difference and reports the value with enough digits to rebuild
            // the same double, followed by the text that appendFixed gave.
            if (text != QString::number(value, 'f', 6).toLatin1())
                QFAIL(qPrintable(QString::number(value, 'g', 17) + QLatin1Char(' ') + text));
        }
    }
};

VELMAR_TEST(TestXmlBytesWriter)
#include "tst_xmlbyteswriter.moc"
