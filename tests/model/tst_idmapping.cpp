/*
 * Checks both directions of the identifier table: a mapper that numbers identifier texts from 1
 * upwards, and the functions that read a written table and turn the numbers back into texts. The
 * writing tests compare the mapper's XML as a literal, while the reading tests feed XML to
 * readIdMapping and check the resulting map and status. One round trip joins the two halves, so
 * renaming an element or attribute on one side alone fails there. Each test builds its own mapper
 * or mapping, so no numbering carries over between them.
 */
#include <model/element.h>
#include <model/idmapping.h>

#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

namespace {

// Writes no XML declaration or outer element, so the result is the bare table and can be compared
// with a single literal.
QString writtenTable(const model::IdIndexMapper& mapper)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    mapper.writeIdMapping(writer);
    return xml;
}

class Item : public model::Element
{
public:
    // IContainerObject is not a direct base here, and C++ lets a constructor name such a base only
    // if it is virtual. The most derived class constructs a virtual base, so these are the
    // arguments that take effect, whatever Element passes on its own account.
    explicit Item(const QString& id)
        : model::IContainerObject(nullptr, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 1; }
};

} // namespace

class TestIdMapping : public QObject
{
    Q_OBJECT

private slots:
    void numbersIdentifiersInOrderOfFirstRequest()
    {
        model::IdIndexMapper mapper;
        QCOMPARE(mapper.count(), 0);
        QCOMPARE(mapper.getIndex(QStringLiteral("c")), 1);
        // "a" gets 2 because it is asked for second, not because of its place in the alphabet.
        // Asking for it again below returns 2 once more and leaves the count at 3.
        QCOMPARE(mapper.getIndex(QStringLiteral("a")), 2);
        QCOMPARE(mapper.getIndex(QStringLiteral("b")), 3);
        QCOMPARE(mapper.getIndex(QStringLiteral("a")), 2);
        QCOMPARE(mapper.count(), 3);

        // indexOf and indexText are pure lookups: for an unknown text they give -1 and the text
        // itself, and they must not register it. The count staying at 3 shows this, as does "d"
        // getting 4 further down.
        QCOMPARE(mapper.indexOf(QStringLiteral("b")), 3);
        QCOMPARE(mapper.indexText(QStringLiteral("b")), QStringLiteral("3"));
        QCOMPARE(mapper.indexOf(QStringLiteral("unknown")), -1);
        QCOMPARE(mapper.indexText(QStringLiteral("unknown")), QStringLiteral("unknown"));
        QCOMPARE(mapper.count(), 3);

        // Numbers are not reused by the queries above, and start again after clear.
        QCOMPARE(mapper.getIndex(QStringLiteral("d")), 4);
        mapper.clear();
        QCOMPARE(mapper.count(), 0);
        QCOMPARE(mapper.indexOf(QStringLiteral("c")), -1);
        // Before the clear "b" had 3. It gets 1 now, so neither the old number nor the old counter
        // may survive.
        QCOMPARE(mapper.getIndex(QStringLiteral("b")), 1);
    }

    void mapObjectsNumbersAfresh()
    {
        model::IdIndexMapper mapper;
        mapper.getIndex(QStringLiteral("old"));
        mapper.getIndex(QStringLiteral("a"));
        Item c(QStringLiteral("c"));
        Item a(QStringLiteral("a"));
        // The null entry and the repeated &c must be passed over without using up a number, which
        // leaves c with 1, a with 2 and a count of 2. The earlier entries "old" and "a" are
        // dropped first; otherwise c would have been given 3.
        mapper.mapObjects({&c, nullptr, &a, &c});
        QCOMPARE(mapper.count(), 2);
        QCOMPARE(mapper.indexOf(QStringLiteral("c")), 1);
        QCOMPARE(mapper.indexOf(QStringLiteral("a")), 2);
        QCOMPARE(mapper.indexOf(QStringLiteral("old")), -1);
        // Later requests carry on from the mapped objects, so the next new text gets 3.
        QCOMPARE(mapper.getIndex(QStringLiteral("b")), 3);
    }

    void writesTableSortedByIdentifier()
    {
        model::IdIndexMapper mapper;
        mapper.getIndex(QStringLiteral("c"));
        mapper.getIndex(QStringLiteral("a"));
        mapper.getIndex(QStringLiteral("b"));
        // Rows are ordered by v, the identifier, and not by k, the number: c was numbered first
        // but is written last.
        QCOMPARE(writtenTable(mapper),
            QStringLiteral("<IDMapping><ID k=\"2\" v=\"a\"/><ID k=\"3\" v=\"b\"/>"
                           "<ID k=\"1\" v=\"c\"/></IDMapping>"));
        // Numbered after a table was written, and after a clear, the table is written anew.
        mapper.getIndex(QStringLiteral("aa"));
        // The keys come out sorted as well: "aa" was numbered last, yet it stands between "a" and
        // "b".
        QCOMPARE(mapper.indexes().keys(),
            QStringList({QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("b"),
                QStringLiteral("c")}));
        mapper.clear();
        QVERIFY(mapper.indexes().isEmpty());
        mapper.getIndex(QStringLiteral("z"));
        QCOMPARE(
            writtenTable(mapper), QStringLiteral("<IDMapping><ID k=\"1\" v=\"z\"/></IDMapping>"));

        QCOMPARE(writtenTable(model::IdIndexMapper()), QStringLiteral("<IDMapping/>"));
    }

    void readsWhatTheWriterWrote()
    {
        model::IdIndexMapper mapper;
        const QString first = QStringLiteral("2f1c9a4e-0b6d-4c3a-9e71-5d2a8b0c7f13");
        // Ampersand, angle brackets and quotes have to be escaped inside an XML attribute. The
        // text comes back unchanged only if the writer escapes them and the reader undoes it.
        const QString second = QStringLiteral("R&D <wall> \"north\"");
        mapper.getIndex(first);
        mapper.getIndex(second);

        QString xml;
        {
            QXmlStreamWriter writer(&xml);
            // The table is wrapped in an outer element and followed by a sibling, so that the
            // reader's position after the table can be checked.
            writer.writeStartElement(QStringLiteral("model"));
            mapper.writeIdMapping(writer);
            writer.writeEmptyElement(QStringLiteral("next"));
            writer.writeEndElement();
        }

        QXmlStreamReader reader(xml);
        // The first call enters "model" and the second enters the table. readIdMapping is called
        // with the reader already on the table's start tag.
        QVERIFY(reader.readNextStartElement());
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QStringLiteral("IDMapping"));
        model::IdMapping mapping;
        int status = 0;
        model::readIdMapping(reader, mapping, status);
        QCOMPARE(status, 1);
        QCOMPARE(mapping.size(), 2);
        QCOMPARE(model::mapId(mapping, QStringLiteral("1")), first);
        QCOMPARE(model::mapId(mapping, QStringLiteral("2")), second);

        // The reader stops on the table's end tag, so the caller reads on from there.
        QVERIFY(reader.isEndElement());
        // Had the reader stopped one tag early, on the end of the last ID, the next tag would be
        // the table's end and this call would return false.
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QStringLiteral("next"));
    }

    void readsTables_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("status");
        // A flat list that alternates key and value, which the test turns back into a map.
        QTest::addColumn<QStringList>("pairs");

        QTest::newRow("empty element") << QStringLiteral("<IDMapping/>") << 1 << QStringList();
        QTest::newRow("later value of a key wins")
            << QStringLiteral("<IDMapping><ID k=\"1\" v=\"a\"/><ID k=\"1\" v=\"b\"/></IDMapping>")
            << 1 << QStringList {QStringLiteral("1"), QStringLiteral("b")};
        // The first entry maps "1" to an empty text and the second is stored under an empty key.
        // Null and empty QStrings compare equal, so QString() matches either form.
        QTest::newRow("missing attributes are empty texts")
            << QStringLiteral("<IDMapping><ID k=\"1\"/><ID v=\"x\"/></IDMapping>") << 1
            << QStringList {QString(), QStringLiteral("x"), QStringLiteral("1"), QString()};
        QTest::newRow("unknown elements are passed over")
            << QStringLiteral("<IDMapping><note>x</note><ID k=\"5\" v=\"e\"/></IDMapping>") << 1
            << QStringList {QStringLiteral("5"), QStringLiteral("e")};
        // The second ID is cut off inside its tag and adds nothing. The first one stays in the map
        // although the status reports failure.
        QTest::newRow("truncated keeps what was read")
            << QStringLiteral("<IDMapping><ID k=\"1\" v=\"a\"/><ID k=\"2\"") << -1
            << QStringList {QStringLiteral("1"), QStringLiteral("a")};
        // The ID start tag is complete, so its pair is stored before the mismatched end tag stops
        // the reader.
        QTest::newRow("malformed") << QStringLiteral("<IDMapping><ID k=\"1\" v=\"a\"></IDMapping>")
                                   << -1 << QStringList {QStringLiteral("1"), QStringLiteral("a")};
    }

    void readsTables()
    {
        QFETCH(QString, xml);
        QFETCH(int, status);
        QFETCH(QStringList, pairs);

        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement());
        model::IdMapping mapping;
        // No row expects 0, so a reader that left the status untouched would fail in each of them.
        int readStatus = 0;
        model::readIdMapping(reader, mapping, readStatus);
        QCOMPARE(readStatus, status);

        model::IdMapping expected;
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            expected.insert(pairs.at(i), pairs.at(i + 1));
        QCOMPARE(mapping, expected);
    }

    void mapsUnknownTextsToThemselves()
    {
        model::IdMapping mapping;
        QCOMPARE(model::mapId(mapping, QStringLiteral("plain-id")), QStringLiteral("plain-id"));

        // Setting and replacing agree in effect: both overwrite a present key, and replacing also
        // adds a missing one. "1" goes from a to b to c, "2" is added, and the size ends at 2.
        model::setIdMapping(mapping, QStringLiteral("1"), QStringLiteral("a"));
        model::setIdMapping(mapping, QStringLiteral("1"), QStringLiteral("b"));
        QCOMPARE(model::mapId(mapping, QStringLiteral("1")), QStringLiteral("b"));
        model::replaceIdMapping(mapping, QStringLiteral("1"), QStringLiteral("c"));
        model::replaceIdMapping(mapping, QStringLiteral("2"), QStringLiteral("d"));
        QCOMPARE(model::mapId(mapping, QStringLiteral("1")), QStringLiteral("c"));
        QCOMPARE(model::mapId(mapping, QStringLiteral("2")), QStringLiteral("d"));
        QCOMPARE(mapping.size(), 2);
    }
};

VELMAR_TEST(TestIdMapping)
#include "tst_idmapping.moc"
