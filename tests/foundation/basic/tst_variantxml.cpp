/*
 * Reads XML into variant maps, writes maps back as XML, and compares both with exact expectations,
 * mostly through the debug text made by describe. Readers report through an ErrorCode passed in by
 * the caller: 1 for a plain read, 2 for a value wrapped into a map, 3 for text left out, 0 for
 * nothing found, negative for failure. Further tests cover the nesting limits, the reader that
 * keeps namespaces, and the text helpers. Expected warnings are announced before the call that
 * logs them, or counted by WarningCounter.
 */
#include <basic/platform.h>
#include <basic/serializable.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

namespace {

// The debug form shows types, keys and the order of multi-values, so a mismatch is readable.
QString describe(const QVariant& value)
{
    QString text;
    QDebug(&text) << value;
    return text;
}

// A map that holds the values of one key as multi-values, given in document order.
QVariantMap multi(const QString& key, const QVariantList& documentOrder)
{
    // insertMulti puts the newest value first, so after the values 1 and 2 were inserted in
    // document order, values() returns 2, 1 and value() returns 2. Expected maps have to be built
    // this way to match what a reader produces by inserting as it goes.
    QVariantMap map;
    for (const QVariant& value : documentOrder)
        map.insertMulti(key, value);
    return map;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so the callers notice it through a failed
    // comparison or a failed length check.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString workedExamplePath()
{
    return testSupport::dataPath(QStringLiteral("xml/project.xml"));
}

// Elements nested `levels` deep below the document: a root r holds the chain of l elements
// and, after it, an element named after. The innermost l holds the text deep.
QString nestedDocument(int levels)
{
    // The root r is level 1, which is why both loops start at 2. For levels = 3 the result is
    // <r><l><l>deep</l></l><after/></r>, with two l elements. The trailing after element shows
    // whether a reader goes on once it has left the deep chain.
    QString xml = QStringLiteral("<r>");
    for (int level = 2; level <= levels; ++level)
        xml += QStringLiteral("<l>");
    xml += QStringLiteral("deep");
    for (int level = 2; level <= levels; ++level)
        xml += QStringLiteral("</l>");
    return xml + QStringLiteral("<after/></r>");
}

// Counts the warnings logged while it exists and keeps them out of the test log.
class WarningCounter
{
public:
    // The counter is reset before the handler is installed, so each object starts from zero. Since
    // the count is shared by all objects, two of them must not be alive at the same time.
    WarningCounter()
    {
        count() = 0;
        m_previous = qInstallMessageHandler(&WarningCounter::handle);
    }
    ~WarningCounter() { qInstallMessageHandler(m_previous); }

    // The message handler is a plain function pointer without an object behind it, so the count
    // has to live in static storage. A function-local static does this without a definition
    // outside the class.
    static int& count()
    {
        static int warnings = 0;
        return warnings;
    }

private:
    // Messages of other types are dropped without being counted, and none are passed on to the
    // previous handler.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString&)
    {
        if (type == QtWarningMsg)
            ++count();
    }

    QtMessageHandler m_previous = nullptr;
};

// A value object as the system's objects are built: its map, under its root name in files.
class Marker : public basic::ISerializable
{
public:
    QString name;
    double height = 0.0;

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override
    {
        QVariantMap map {{QStringLiteral("name"), name}, {QStringLiteral("height"), height}};
        basic::removeKeys(map, excludeKeys);
        return map;
    }

    // Takes both forms of the map: the fields directly, or the fields nested under "Marker" as a
    // file with that root element gives them. Returns false when neither key is found, and then no
    // field has changed.
    bool fromVariantMap(const QVariantMap& map) override
    {
        const QVariantMap own = map.contains(QStringLiteral("Marker"))
            ? map.value(QStringLiteral("Marker")).toMap()
            : map;
        bool applied = false;
        if (own.contains(QStringLiteral("name"))) {
            name = own.value(QStringLiteral("name")).toString();
            applied = true;
        }
        if (own.contains(QStringLiteral("height"))) {
            height = own.value(QStringLiteral("height")).toDouble();
            applied = true;
        }
        return applied;
    }
};

} // namespace

// A slot whose name ends in _data fills the table for the slot without that ending, which then
// runs once per row. The class is declared in a .cpp file, so the moc output has to be included
// after it at the end.
class TestVariantXml : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleReads()
    {
        basic::ErrorCode result;
        const QVariantMap document
            = basic::readXmlFileToVariantMap(result, workedExamplePath(), true);
        // The text beside the note's child element is left out, and the code tells so.
        QCOMPARE(result.code, 3);
        QCOMPARE(document.keys(), QStringList {QStringLiteral("Project")});

        const QVariantMap project = document.value(QStringLiteral("Project")).toMap();
        // keys() lists a key once per value, so the two Item elements appear twice. The order is
        // that of the sorted map, with upper case before lower case, and not that of the document.
        QCOMPARE(project.keys(), QStringList({"Item", "Item", "Name", "Note", "version"}));
        const QVariantList items = project.values(QStringLiteral("Item"));
        // Multi-values come out most recent first, so the item with id b, the later one in the
        // document, is listed before a.
        QCOMPARE(describe(items),
            describe(QVariantList {QVariantMap {{"id", "b"}}, QVariantMap {{"id", "a"}}}));
        QCOMPARE(describe(project.value(QStringLiteral("Name"))), describe(QStringLiteral("Demo")));
        QCOMPARE(describe(project.value(QStringLiteral("Note"))),
            describe(QVariantMap {{QStringLiteral("b"), QStringLiteral("x")}}));
        QCOMPARE(describe(project.value(QStringLiteral("version"))), describe(QStringLiteral("2")));
    }

    void workedExampleRoundTripsWithNumberedKeys()
    {
        // Keys named here get a running number as prefix. The sorted map then yields the items in
        // document order, a before b, which plain multi-values cannot do.
        const QStringList numbered {QStringLiteral("Item")};
        basic::ErrorCode result;
        const QVariantMap document
            = basic::readXmlFileToVariantMap(result, workedExamplePath(), true, numbered);
        QCOMPARE(result.code, 3);
        const QVariantMap project = document.value(QStringLiteral("Project")).toMap();
        QCOMPARE(
            project.keys(), QStringList({"00001__Item", "00002__Item", "Name", "Note", "version"}));
        QCOMPARE(describe(project.value(QStringLiteral("00001__Item"))),
            describe(QVariantMap {{"id", "a"}}));
        QCOMPARE(describe(project.value(QStringLiteral("00002__Item"))),
            describe(QVariantMap {{"id", "b"}}));

        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("written.xml"));
        // version and id become attributes, and the separator "__" tells the writer to cut the
        // number off, so 00001__Item and 00002__Item are both written as Item.
        QVERIFY(basic::writeVariantMapToXmlFile(document, path,
            {QStringLiteral("version"), QStringLiteral("id")}, 6, QStringLiteral("__")));
        QCOMPARE(QString::fromUtf8(readFile(path)),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Project version=\"2\">\n"
                           "  <Item id=\"a\"/>\n"
                           "  <Item id=\"b\"/>\n"
                           "  <Name>Demo</Name>\n"
                           "  <Note>\n"
                           "    <b>x</b>\n"
                           "  </Note>\n"
                           "</Project>\n"));

        // The code is now 1 and no longer 3: the text beside the note's child was never part of
        // the map, so the written file does not hold it. The maps themselves are equal, numbers
        // included.
        const QVariantMap reread = basic::readXmlFileToVariantMap(result, path, true, numbered);
        QCOMPARE(result.code, 1);
        QCOMPARE(describe(reread), describe(document));
    }

    // Without numbered keys the writer follows the map's order of multi-values, so the two items
    // change places: b is written before a. The text has no declaration and no indentation here,
    // unlike the output of the file function.
    void plainMultiValuesWriteMostRecentFirst()
    {
        basic::ErrorCode result;
        const QVariantMap document
            = basic::readXmlFileToVariantMap(result, workedExamplePath(), true);
        QString text;
        QXmlStreamWriter writer(&text);
        basic::writeVariantMapToXml(document, writer,
            {QStringLiteral("version"), QStringLiteral("id")}, 6, QStringLiteral("__"));
        QCOMPARE(text,
            QStringLiteral("<Project version=\"2\"><Item id=\"b\"/><Item id=\"a\"/>"
                           "<Name>Demo</Name><Note><b>x</b></Note></Project>"));
    }

    void elementShapes_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("collapseLists");
        QTest::addColumn<QStringList>("numberedKeys");
        QTest::addColumn<QVariant>("expected");

        const QStringList none;
        QTest::newRow("empty element") << "<a/>" << true << none << QVariant(QVariantMap());
        QTest::newRow("white space only")
            << "<a> \n\t </a>" << true << none << QVariant(QVariantMap());
        // Text is trimmed at both ends. The CDATA row below shows the same, where " x<y " is read
        // as "x<y".
        QTest::newRow("word in spaces") << "<a>  word \n</a>" << true << none << QVariant("word");
        // An element with text and no children becomes a plain string, which has no place for
        // attributes, so id is lost. The code still stays 1 in this case.
        QTest::newRow("text drops attributes")
            << "<a id=\"1\">text</a>" << true << none << QVariant("text");
        QTest::newRow("cdata") << "<a><![CDATA[ x<y ]]></a>" << true << none << QVariant("x<y");
        // Children of one name with nothing beside them become a list, in document order. The same
        // input without collapsing gives multi-values, which run the other way.
        QTest::newRow("two equal children collapse in document order")
            << "<a><v>1</v><v>2</v></a>" << true << none << QVariant(QVariantList {"1", "2"});
        QTest::newRow("two equal children without collapsing")
            << "<a><v>1</v><v>2</v></a>" << false << none << QVariant(multi("v", {"1", "2"}));
        // One child gives a map even with collapsing switched on. The shape therefore depends on
        // the number of children, and code that reads such values has to expect both a map and a
        // list.
        QTest::newRow("single child is never a list")
            << "<a><v>1</v></a>" << true << none << QVariant(QVariantMap {{"v", "1"}});
        QVariantMap attributeAndChildren = multi("v", {"1", "2"});
        attributeAndChildren.insert("n", "x");
        // A list could not hold the attribute n, so the element stays a map and its v children
        // become multi-values, 2 before 1.
        QTest::newRow("attribute keeps equal children apart")
            << "<a n=\"x\"><v>1</v><v>2</v></a>" << true << none << QVariant(attributeAndChildren);
        // The attribute Item takes number 1 and the child Item number 2, because attributes are
        // read first. Other is not among the numbered keys and keeps its bare name.
        QTest::newRow("attributes and children share the numbering")
            << "<a Item=\"x\"><Item/><Other/></a>" << true << QStringList {"Item"}
            << QVariant(QVariantMap {
                   {"00001__Item", "x"}, {"00002__Item", QVariantMap()}, {"Other", QVariantMap()}});
        QTest::newRow("prefixes dropped, namespace declarations not stored")
            << "<a xmlns:p=\"urn:p\" p:id=\"1\"><!-- c --><?pi d?><p:c>t</p:c></a>" << true << none
            << QVariant(QVariantMap {{"id", "1"}, {"c", "t"}});
    }

    void elementShapes()
    {
        QFETCH(QString, xml);
        QFETCH(bool, collapseLists);
        QFETCH(QStringList, numberedKeys);
        QFETCH(QVariant, expected);

        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement());
        // The result starts with a stale code and text to show that a successful read overwrites
        // both, so a caller may reuse one ErrorCode for several reads.
        basic::ErrorCode result(-7, QStringLiteral("stale"));
        const QVariant value
            = basic::readXmlElementToVariant(result, reader, collapseLists, numberedKeys);
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(describe(value), describe(expected));
        // The reader must be left on the end tag of the element it was started on, so that the
        // caller can go on with the next sibling.
        QVERIFY(reader.isEndElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("a"));
    }

    // Text beside child elements costs no child: the children and attributes are read, the
    // text is left out, and the code tells that the document holds more than the value.
    void textBesideChildrenIsLeftOut_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("text before a child")
            << "<a id=\"1\">text<b>x</b></a>" << QVariant(QVariantMap {{"id", "1"}, {"b", "x"}});
        // The stray text lies in a, one level below the element the read starts on, so code 3 has
        // to come up from a nested element. The two v children still collapse into a list, and the
        // blank after them does not count as text.
        QTest::newRow("text between list items")
            << "<r><a><v>1</v>two<v>3</v> </a></r>"
            << QVariant(QVariantMap {{"a", QVariantList {"1", "3"}}});
    }
    void textBesideChildrenIsLeftOut()
    {
        QFETCH(QString, xml);
        QFETCH(QVariant, expected);
        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement());
        basic::ErrorCode result;
        QCOMPARE(
            describe(basic::readXmlElementToVariant(result, reader, true)), describe(expected));
        QCOMPARE(result.code, 3);
        QVERIFY(!result.text.isEmpty());

        // The same element one level deeper, read through the document function, must report the
        // text that was left out as well.
        QXmlStreamReader document(QStringLiteral("<doc>") + xml + QStringLiteral("</doc>"));
        const QVariantMap map = basic::readXmlToVariantMap(result, document, true);
        QCOMPARE(result.code, 3);
        QVERIFY(!map.isEmpty());
    }

    // A value that is not a map cannot be returned as one, so it is stored under the key "dummy"
    // and the code is 2. This applies to plain text and to a collapsed list alike.
    void elementAsMap_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariantMap>("expected");

        QTest::newRow("map") << "<a><b>1</b></a>" << 1 << QVariantMap {{"b", "1"}};
        QTest::newRow("text") << "<a>text</a>" << 2 << QVariantMap {{"dummy", "text"}};
        QTest::newRow("list") << "<a><b>1</b><b>2</b></a>" << 2
                              << QVariantMap {{"dummy", QVariantList {"1", "2"}}};
    }

    void elementAsMap()
    {
        QFETCH(QString, xml);
        QFETCH(int, code);
        QFETCH(QVariantMap, expected);

        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement());
        basic::ErrorCode result;
        const QVariantMap map = basic::readXmlElementToMap(result, reader, true);
        QCOMPARE(result.code, code);
        QCOMPARE(describe(map), describe(expected));
    }

    // When the reader already stands on a start element, the document function reads the children
    // of that element. Its own attributes and text are ignored, and the stray text does not raise
    // the code to 3. An element without children gives an empty map and code 0, which is neither a
    // success nor a negative failure code.
    void documentReaderStartedOnAnElementReadsItsChildren()
    {
        QXmlStreamReader reader(QStringLiteral("<a id=\"1\">text<b>x</b><c/></a>"));
        QVERIFY(reader.readNextStartElement());
        basic::ErrorCode result;
        QCOMPARE(describe(basic::readXmlToVariantMap(result, reader, true)),
            describe(QVariantMap {{"b", "x"}, {"c", QVariantMap()}}));
        QCOMPARE(result.code, 1);

        QXmlStreamReader childless(QStringLiteral("<a id=\"1\"/>"));
        QVERIFY(childless.readNextStartElement());
        QVERIFY(basic::readXmlToVariantMap(result, childless, true).isEmpty());
        QCOMPARE(result.code, 0);
    }

    void wrongStartAndEarlierErrors()
    {
        basic::ErrorCode result;
        QXmlStreamReader document(QStringLiteral("<a/>"));
        // The fresh reader has no token yet, so StartDocument in the message shows that the call
        // reads one token before it judges the position. ignoreMessage must come before the call,
        // and the test fails if the announced message is never logged.
        QTest::ignoreMessage(QtWarningMsg, "unexpected XML tokenType StartDocument (2)");
        QVERIFY(!basic::readXmlElementToVariant(result, document, true).isValid());
        QCOMPARE(result.code, -2);
        QCOMPARE(result.text, QStringLiteral("unexpected XML tokenType StartDocument (2)"));

        QXmlStreamReader atEnd(QStringLiteral("<a/>"));
        atEnd.readNextStartElement();
        // This moves the reader from the start tag of a to its end tag, a position where there is
        // nothing left to read.
        atEnd.readNext();
        QTest::ignoreMessage(QtWarningMsg, "unexpected XML tokenType EndElement (5)");
        QVERIFY(basic::readXmlToVariantMap(result, atEnd, true).isEmpty());
        QCOMPARE(result.code, -2);

        QXmlStreamReader broken(QStringLiteral("<<"));
        // Reading to the end brings the reader into its error state before the call, so the
        // function meets an error it did not cause itself. It then reports code -1 with the
        // parser's own text, while a wrong starting token gives -2.
        while (!broken.atEnd())
            broken.readNext();
        QVERIFY(broken.hasError());
        const QString error = broken.errorString();
        QTest::ignoreMessage(QtWarningMsg, qPrintable(error));
        QVERIFY(basic::readXmlToVariantMap(result, broken, true).isEmpty());
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, error);

        // The result is filled beforehand to show that a file that cannot be opened sets the code
        // to -1 whatever stood there.
        result = basic::ErrorCode(0, QStringLiteral("kept"));
        QVERIFY(basic::readXmlFileToVariantMap(result, QStringLiteral("/no/such/file.xml"), true)
                    .isEmpty());
        QCOMPARE(result.code, -1);
    }

    // The expected errors are the messages of Qt's parser, so these rows depend on its wording.
    // insideRoot tells whether the fault lies before the root's end tag.
    void errorsInsideTheRootFailTheRead_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("insideRoot");

        QTest::newRow("truncated") << "<a><b>1</b><c>2"
                                   << "Premature end of document." << true;
        QTest::newRow("mismatched end tag") << "<a><b>1</b><c>2</a>"
                                            << "Opening and ending tag mismatch." << true;
        QTest::newRow("bad attribute in a child")
            << "<a><b x=1/></a>"
            << "Expected ''' or '\"', but got '[0-9]'." << true;
        QTest::newRow("content after the root") << "<a><b>1</b></a><b/>"
                                                << "Extra content at end of document." << false;
    }

    void errorsInsideTheRootFailTheRead()
    {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        QFETCH(bool, insideRoot);

        basic::ErrorCode result;
        {
            QXmlStreamReader reader(xml);
            QTest::ignoreMessage(QtWarningMsg, qPrintable(error));
            // The child b with value 1 has already been read when the error turns up in most rows,
            // yet the map must be empty: a failed read hands out no partial result.
            QVERIFY(basic::readXmlToVariantMap(result, reader, true).isEmpty());
            QCOMPARE(result.code, -1);
            QCOMPARE(result.text, error);
        }
        // The element functions stop at the end tag of a, so they never meet content that follows
        // the root. That row is checked through the document function alone. Each call gets a new
        // reader because the one before has run into its error.
        if (insideRoot) {
            QXmlStreamReader reader(xml);
            QVERIFY(reader.readNextStartElement());
            QTest::ignoreMessage(QtWarningMsg, qPrintable(error));
            QVERIFY(!basic::readXmlElementToVariant(result, reader, true).isValid());
            QCOMPARE(result.code, -1);

            QXmlStreamReader again(xml);
            QVERIFY(again.readNextStartElement());
            QTest::ignoreMessage(QtWarningMsg, qPrintable(error));
            QVERIFY(basic::readXmlElementToMap(result, again, true).isEmpty());
            QCOMPARE(result.code, -1);
            QCOMPARE(result.text, error);
        }
    }

    void truncatedFilesAreNeverTakenAsRead()
    {
        const QByteArray whole = readFile(workedExamplePath());
        // Cuts are made up to the last byte of the root's end tag, because a document that only
        // lacks what follows that tag is complete.
        const int complete = whole.indexOf("</Project>") + int(qstrlen("</Project>"));
        // Guards against a loop that tests next to nothing. If the example could not be read,
        // whole is empty, indexOf gives -1, and complete is -1 + 10 = 9, which fails here.
        QVERIFY(complete > 100);
        testSupport::TempFolder folder;
        for (int length = 0; length < complete; ++length) {
            const QString path = folder.writeFile(QStringLiteral("cut.xml"), whole.left(length));
            // A new counter in each round starts at zero, and its destructor puts the old handler
            // back even when a failed check leaves the function early. One warning is expected
            // from the plain read and a second one from the object's read.
            WarningCounter warnings;
            basic::ErrorCode result;
            const QVariantMap map = basic::readXmlFileToVariantMap(result, path, true);
            // The failure message is the length of the cut, which tells the position in the file
            // that causes trouble.
            QVERIFY2(result.failed() && map.isEmpty(), qPrintable(QString::number(length)));
            QCOMPARE(WarningCounter::count(), 1);

            Marker marker;
            // A failed read must leave the object as it was, so the name set here has to survive
            // it.
            marker.name = QStringLiteral("kept");
            QVERIFY(!marker.readXmlFile(path));
            QCOMPARE(marker.name, QStringLiteral("kept"));
            QCOMPARE(WarningCounter::count(), 2);
        }
    }

    void plainReaderRefusesTooDeepDocuments()
    {
        basic::ErrorCode result;
        QXmlStreamReader deepest(nestedDocument(1024));
        const QVariantMap read = basic::readXmlToVariantMap(result, deepest, true);
        QCOMPARE(result.code, 1);
        QVariant level = read.value(QStringLiteral("r"));
        // Starts at the value of r, level 1, and takes 1023 steps down to the l at level 1024,
        // whose value is the text. This shows that the deepest permitted document is read
        // completely and not just accepted.
        for (int depth = 2; depth <= 1024; ++depth)
            level = level.toMap().value(QStringLiteral("l"));
        QCOMPARE(describe(level), describe(QStringLiteral("deep")));

        QXmlStreamReader tooDeep(nestedDocument(1025));
        QTest::ignoreMessage(QtWarningMsg, "max depth exceeded");
        // One level more refuses the document as a whole: the map is empty, although the levels
        // above the limit could have been read.
        QVERIFY(basic::readXmlToVariantMap(result, tooDeep, true).isEmpty());
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("max depth exceeded"));
    }

    // One limit for every reader: the check of a whole document refuses what lies deeper,
    // and the text of an element is gathered without a call per level of nesting.
    void nestingIsBoundedOrFlat()
    {
        QString error;
        QVERIFY(basic::isWellFormedXml(nestedDocument(1024).toUtf8(), &error));
        QVERIFY(!basic::isWellFormedXml(nestedDocument(1025).toUtf8(), &error));
        QCOMPARE(error, basic::xmlDepthError());

        // Far beyond the limit of 1024, which does not apply to gathering text. One nested call
        // per level could exhaust the stack at this depth.
        const int levels = 200000;
        QString deep = QStringLiteral("<a>x");
        for (int i = 0; i < levels; ++i)
            deep += QStringLiteral("<b>");
        deep += QStringLiteral("y");
        for (int i = 0; i < levels; ++i)
            deep += QStringLiteral("</b>");
        // The letters x, y and z stand before, inside and after the chain, so "xyz" proves that
        // text is collected at each of these depths and in document order. The next element shows
        // that reading stops at the end tag of a.
        deep += QStringLiteral("z</a><next/>");
        QXmlStreamReader reader(QStringLiteral("<r>") + deep + QStringLiteral("</r>"));
        QVERIFY(reader.readNextStartElement());
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(basic::readXmlElementText(reader), QStringLiteral("xyz"));
        QVERIFY(reader.isEndElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("a"));
    }

    // The check a streaming reader makes before it reads: only nesting past the limit fails
    // it, a fault of the document is left to the reader, and the device is put back.
    void nestingCheckOfADevice_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("within");
        QTest::newRow("1024 levels") << nestedDocument(1024).toUtf8() << true;
        QTest::newRow("1025 levels") << nestedDocument(1025).toUtf8() << false;
        QTest::newRow("200000 levels") << nestedDocument(200000).toUtf8() << false;
        QTest::newRow("broken") << QByteArray("<r><a></b></r>") << true;
        // The wrong end tag comes first and ends the check there, so the deep part behind it is
        // not counted and the result stays true.
        QTest::newRow("too deep after a broken part")
            << QByteArray("<r></x>") + nestedDocument(1025).toUtf8() << true;
        // Markup that holds what looks like tags: the quick count of the tags must not take
        // them for tags that close levels.
        QByteArray hidden = "<r>";
        // Each of the 1024 rounds opens one l that is never closed, so with r the depth reaches
        // 1025. The "/>" in the attribute values, the </l> in the comment, the CDATA section and
        // the processing instruction, and the self-closing e must not lower the count.
        for (int level = 2; level <= 1025; ++level)
            hidden += "<l a=\"/>\" b='/>'><!-- </l> --><![CDATA[</l>]]><?p </l>?><e/>";
        QTest::newRow("1025 levels among markup that looks like end tags") << hidden << false;
        QByteArray spread = nestedDocument(1024).toUtf8();
        // The opposite case: the ">" inside the attribute value does not end the tag, and the line
        // breaks belong to the tag. The number of levels stays at 1024. End tags are untouched, as
        // "</l>" does not contain "<l>".
        spread.replace("<l>", "<l\n  a = \"x>y\"\n>");
        QTest::newRow("1024 levels with attributes over lines") << spread << true;
    }
    void nestingCheckOfADevice()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, within);
        // QBuffer keeps a pointer to this array and does not own it, so the array is declared
        // first and outlives the buffer.
        QByteArray data = "<?xml version=\"1.0\"?>" + document;
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(basic::isXmlNestingWithinLimit(buffer), within);
        QCOMPARE(buffer.pos(), qint64(0));
    }

    // Note HTML is measured before Qt's parser sees it: elements that end themselves or
    // that the next of their kind ends do not count as nesting.
    void htmlNestingLimit_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("within");
        // With the html and body elements around them.
        QTest::newRow("1024 levels") << "<div class=\"x\">"
                                     << "</div>" << 1022 << true;
        QTest::newRow("1025 levels") << "<span>"
                                     << "</span>" << 1023 << false;
        // An unclosed b stays open, so each one nests in the one before. The rows below are
        // equally long but stay flat, because a new p ends the previous one, br has no content,
        // and img closes itself.
        QTest::newRow("64000 levels unclosed") << "<b>"
                                               << "" << 64000 << false;
        QTest::newRow("paragraphs") << "<p>"
                                    << "" << 64000 << true;
        QTest::newRow("line breaks") << "<br>"
                                     << "" << 64000 << true;
        QTest::newRow("closed at once") << "<img src=\"a\"/>"
                                        << "" << 64000 << true;
    }
    void htmlNestingLimit()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, levels);
        QFETCH(bool, within);
        const QString html = QStringLiteral("<html><body>") + open.repeated(levels)
            + QStringLiteral("text") + close.repeated(levels) + QStringLiteral("</body></html>");
        QCOMPARE(basic::isHtmlNestingWithinLimit(html), within);
    }

    // The precision counts significant digits and applies to doubles: 1234567.0 with 6 digits
    // becomes 1.23457e+06, and 3.14159 with 3 digits becomes 3.14. An int is written in full.
    void writtenValueTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");

        QTest::newRow("one tenth") << QVariant(0.1) << 6 << "0.1";
        QTest::newRow("large double") << QVariant(1234567.0) << 6 << "1.23457e+06";
        QTest::newRow("precision 3") << QVariant(3.14159) << 3 << "3.14";
        QTest::newRow("true") << QVariant(true) << 6 << "true";
        QTest::newRow("false") << QVariant(false) << 6 << "false";
        QTest::newRow("int ignores precision") << QVariant(1234567) << 3 << "1234567";
        QTest::newRow("text is escaped by the writer")
            << QVariant("a<b&\"c\"") << 6 << "a&lt;b&amp;&quot;c&quot;";
    }

    void writtenValueTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(int, precision);
        QFETCH(QString, text);

        const QVariantMap map {{QStringLiteral("v"), value}};
        QString asElement;
        QXmlStreamWriter elementWriter(&asElement);
        basic::writeVariantMapToXml(map, elementWriter, {}, precision);
        QCOMPARE(asElement, QStringLiteral("<v>%1</v>").arg(text));

        QString asAttribute;
        QXmlStreamWriter attributeWriter(&asAttribute);
        // An attribute can only be written while a start tag is open, so the test opens e itself.
        // The map writer adds to the element that is currently open and does not create one for
        // the attribute.
        attributeWriter.writeStartElement(QStringLiteral("e"));
        basic::writeVariantMapToXml(map, attributeWriter, {QStringLiteral("v")}, precision);
        attributeWriter.writeEndElement();
        QCOMPARE(asAttribute, QStringLiteral("<e v=\"%1\"/>").arg(text));
    }

    void writtenShapes_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QStringList>("attributeKeys");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("xml");

        // In the map, a and b sort before id, but an attribute must be written before any child
        // content. The writer therefore has to handle the attributes of a map first and the
        // elements afterwards.
        QTest::newRow("attributes first, then elements in key order")
            << QVariantMap {{"e", QVariantMap {{"b", 1}, {"id", "x"}, {"a", "t"}}}}
            << QStringList {"id"} << QString() << "<e id=\"x\"><a>t</a><b>1</b></e>";
        // An attribute holds plain text, so a map value is written as an element although its key
        // is listed.
        QTest::newRow("map values are elements even when named as attributes")
            << QVariantMap {{"id", QVariantMap {{"k", "v"}}}} << QStringList {"id"} << QString()
            << "<id><k>v</k></id>";
        QTest::newRow("list items named after the list")
            << QVariantMap {{"PointList", QVariantList {1, 2}},
                   {"Items", QVariantList {QVariantMap {{"n", "m"}}}}}
            << QStringList() << QString()
            << "<Items><ItemsListNode><n>m</n></ItemsListNode></Items>"
               "<PointList><Point>1</Point><Point>2</Point></PointList>";
        QTest::newRow("string lists are lists")
            << QVariantMap {{"Names", QStringList {"a", "b"}}} << QStringList() << QString()
            << "<Names><NamesListNode>a</NamesListNode><NamesListNode>b</NamesListNode></Names>";
        // The key is cut after the first separator only: "x__y__z" loses "x__" and keeps "y__z".
        // The part cut off need not be a number.
        QTest::newRow("separator strips the number")
            << QVariantMap {{"00001__Item", "a"}, {"00002__Item", "b"}, {"x__y__z", "c"}}
            << QStringList() << QStringLiteral("__")
            << "<Item>a</Item><Item>b</Item><y__z>c</y__z>";
        QTest::newRow("without separator keys stay whole")
            << QVariantMap {{"00001__Item", "a"}} << QStringList() << QString()
            << "<00001__Item>a</00001__Item>";
        // XML forbids the same attribute twice in one element, so the first value met in map order
        // wins. For id that is 2, the most recent one, and for ref it is 3, from the key
        // 00001__ref. That key also sorts before id, so ref is written first.
        QVariantMap repeated = multi("id", {"1", "2"});
        repeated.insert("00001__ref", "3");
        repeated.insert("00002__ref", "4");
        QTest::newRow("an attribute name is written once per element")
            << QVariantMap {{"e", repeated}} << QStringList {"id", "ref"} << QStringLiteral("__")
            << "<e ref=\"3\" id=\"2\"/>";
    }

    void writtenShapes()
    {
        QFETCH(QVariantMap, map);
        QFETCH(QStringList, attributeKeys);
        QFETCH(QString, separator);
        QFETCH(QString, xml);

        QString text;
        QXmlStreamWriter writer(&text);
        basic::writeVariantMapToXml(map, writer, attributeKeys, 6, separator);
        QCOMPARE(text, xml);
    }

    // A name that ends in "list", in any case, loses that ending, and any other name gets
    // "ListNode" appended. Only the ending counts, so Listing becomes ListingListNode. The word
    // list alone leaves an empty name.
    void listItemNames_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("itemName");

        QTest::newRow("PointList") << "PointList"
                                   << "Point";
        QTest::newRow("lower case stem") << "pointlist"
                                         << "point";
        QTest::newRow("mixed case suffix") << "PointLIST"
                                           << "Point";
        QTest::newRow("list alone") << "list"
                                    << "";
        QTest::newRow("LIST alone") << "LIST"
                                    << "";
        QTest::newRow("other") << "Items"
                               << "ItemsListNode";
        QTest::newRow("list inside") << "Listing"
                                     << "ListingListNode";
    }

    void listItemNames()
    {
        QFETCH(QString, listName);
        QFETCH(QString, itemName);
        QCOMPARE(basic::xmlListItemName(listName), itemName);
    }

    // Two ways to fail: the parent folder does not exist, and it is not created by the call; or
    // the path is itself a folder. The last check makes sure the folder was not replaced by a
    // file.
    void fileWriteFailureIsReported()
    {
        testSupport::TempFolder folder;
        const QVariantMap map {{QStringLiteral("a"), 1}};
        QVERIFY(
            !basic::writeVariantMapToXmlFile(map, folder.filePath(QStringLiteral("no/dir.xml"))));
        QVERIFY(!basic::writeVariantMapToXmlFile(map, folder.path()));
        QVERIFY(QFileInfo(folder.path()).isDir());
    }

    void serializableRoundTrips()
    {
        Marker marker;
        marker.name = QStringLiteral("Stake <1>");
        marker.height = 1234567.0;
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("marker.xml"));
        QVERIFY(
            marker.writeXmlFile(path, QStringLiteral("Marker"), 6, {}, {QStringLiteral("name")}));
        QCOMPARE(QString::fromUtf8(readFile(path)),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Marker name=\"Stake &lt;1&gt;\">\n"
                           "  <height>1.23457e+06</height>\n"
                           "</Marker>\n"));

        Marker copy;
        QVERIFY(copy.readXmlFile(path));
        QCOMPARE(copy.name, marker.name);
        // The file holds 1.23457e+06, so the round trip returns 1234570 instead of 1234567. The
        // written precision limits what can be read back.
        QCOMPARE(copy.height, 1234570.0);

        QString text;
        QXmlStreamWriter writer(&text);
        // With an empty root name the fields are written without an element around them, and the
        // excluded height does not appear.
        marker.writeXml(writer, QString(), 6, {QStringLiteral("height")});
        QCOMPARE(text, QStringLiteral("<name>Stake &lt;1&gt;</name>"));
    }

    // A read that applies nothing must report false. The first reader stands on a childless
    // element whose name attribute is not considered. In the second case the map holds only the
    // key Other, which fromVariantMap does not know. The last read shows that the same object
    // still accepts a fitting document.
    void serializableRefusesEmptyReads()
    {
        Marker marker;
        marker.name = QStringLiteral("kept");
        QXmlStreamReader childless(QStringLiteral("<Marker name=\"other\"/>"));
        QVERIFY(childless.readNextStartElement());
        QVERIFY(!marker.readXml(childless));

        QXmlStreamReader unknownOnly(QStringLiteral("<Other><x>1</x></Other>"));
        QVERIFY(!marker.readXml(unknownOnly));
        QCOMPARE(marker.name, QStringLiteral("kept"));

        QXmlStreamReader document(QStringLiteral("<Marker><name>new</name></Marker>"));
        QVERIFY(marker.readXml(document));
        QCOMPARE(marker.name, QStringLiteral("new"));
    }

    // This form keeps apart what the plain reader merges. Keys for attributes and document parts
    // start with a dot, so they cannot collide with child elements. An attribute becomes a map
    // that holds its value and its qualified name, plus prefix and namespace where it has them.
    // Text is not trimmed: the single blank after the child is stored.
    void namespacePreservingReaderKeepsEverything()
    {
        QXmlStreamReader reader(QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><!-- top -->"
            "<?style sheet?><p:root xmlns:p=\"urn:p\" p:id=\"7\" plain=\"x\">"
            "<p:child>text</p:child> </p:root>"));
        const QVariantMap root {
            {".NamespaceUri", "urn:p"},
            {".id",
                QVariantMap {{"Value", "7"}, {"NamespaceUri", "urn:p"}, {"Prefix", "p"},
                    {"QualifiedName", "p:id"}}},
            {".plain", QVariantMap {{"Value", "x"}, {"QualifiedName", "plain"}}},
            {"child", QVariantMap {{".NamespaceUri", "urn:p"}, {".Characters", "text"}}},
            {".Characters", " "},
        };
        const QVariantMap expected {
            {".DocumentEncoding", "UTF-8"},
            {".DocumentVersion", "1.0"},
            {".StandaloneDocument", true},
            {".Comment", " top "},
            {".style", "sheet"},
            {"root", root},
        };
        QCOMPARE(describe(basic::xmlToVariantMap(reader)), describe(expected));
    }

    // Unlike the plain reader, this one returns what it had read before the error. The element b
    // stays available after the wrong end tag, and the warning is the sign that the document was
    // cut short.
    void namespacePreservingReaderStopsAtSyntaxErrors()
    {
        QXmlStreamReader reader(QStringLiteral("<a><b>1</b><c></a>"));
        QTest::ignoreMessage(QtWarningMsg, "unexpected XML tokenType Invalid (1)");
        const QVariantMap map = basic::xmlToVariantMap(reader);
        const QVariantMap a = map.value(QStringLiteral("a")).toMap();
        QCOMPARE(
            describe(a.value(QStringLiteral("b"))), describe(QVariantMap {{".Characters", "1"}}));
    }

    // Too much depth does not discard the document here. The l at level 1025 remains as an empty
    // map without its text, and reading goes on behind it, which is why the key after is present
    // in the root.
    void namespacePreservingReaderSkipsTooDeepElements()
    {
        QXmlStreamReader reader(nestedDocument(1025));
        QTest::ignoreMessage(QtWarningMsg, "max depth exceeded");
        const QVariantMap document = basic::xmlToVariantMap(reader, QStringLiteral("."), 1024);
        const QVariantMap root = document.value(QStringLiteral("r")).toMap();
        QCOMPARE(root.keys(), QStringList({"after", "l"}));

        QVariantMap level = root;
        for (int depth = 2; depth <= 1024; ++depth)
            level = level.value(QStringLiteral("l")).toMap();
        QCOMPARE(describe(level), describe(QVariantMap {{"l", QVariantMap()}}));
    }

    // The ampersand has to be replaced first; otherwise the & of a new "&lt;" would be escaped
    // again to "&amp;lt;". Text that already looks escaped is not recognised, so "&amp;" becomes
    // "&amp;amp;". Tab and line ends become character references because a parser turns the raw
    // characters into blanks inside attributes.
    void xmlEscapeReplacesInOrder()
    {
        QCOMPARE(basic::xmlEscape(QStringLiteral("a<b & 'c' &amp;")),
            QStringLiteral("a&lt;b &amp; &apos;c&apos; &amp;amp;"));
        QCOMPARE(basic::xmlEscape(QStringLiteral("\"x\">\t\n\r")),
            QStringLiteral("&quot;x&quot;&gt;&#09;&#10;&#xD;"));
    }

    void invalidXmlCharsAreRemoved()
    {
        QString text = QStringLiteral("a");
        // Runs through the 32 control characters below the blank. XML 1.0 permits three of them,
        // tab, line feed and carriage return, and these must stay in their order. The function
        // changes the string in place.
        for (ushort c = 0; c < 0x20; ++c)
            text += QChar(c);
        text += QStringLiteral("b");
        basic::removeInvalidXmlChars(text);
        QCOMPARE(text, QStringLiteral("a\t\n\rb"));
    }

    // Whatever the helper leaves, an XML writer can carry and a reader reads back unchanged.
    void safeTextKeepsOnlyWhatXmlCarries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Together these two UTF-16 units form one character beyond the basic plane. On its own,
        // neither half is a character that XML permits.
        const QChar high(0xD83D);
        const QChar low(0xDE00);
        QTest::newRow("U+FFFE") << QString(
            QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b"))
                                << "ab";
        QTest::newRow("U+FFFF") << QString(QChar(0xFFFF) + QStringLiteral("b")) << "b";
        QTest::newRow("U+FFFD stays") << QString(QChar(0xFFFD)) << QString(QChar(0xFFFD));
        QTest::newRow("lone high surrogate at the end")
            << QString(QStringLiteral("a") + high) << "a";
        QTest::newRow("lone low surrogate") << QString(low + QStringLiteral("a")) << "a";
        QTest::newRow("high surrogate before a letter")
            << QString(high + QStringLiteral("ab")) << "ab";
        // The first high surrogate has no partner and is dropped, while the second one pairs with
        // the low one. A check that skips two units after any high surrogate would lose the valid
        // pair.
        QTest::newRow("two high surrogates then a low one")
            << QString(QString(high) + high + low) << QString(QString(high) + low);
        QTest::newRow("surrogate pair stays") << QString(QStringLiteral("a") + high + low)
                                              << QString(QStringLiteral("a") + high + low);
        QTest::newRow("control character")
            << QString(QStringLiteral("a") + QChar(0x1B) + QStringLiteral("\tb")) << "a\tb";
    }

    void safeTextKeepsOnlyWhatXmlCarries()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString safe = basic::xmlSafeText(text);
        QCOMPARE(safe, expected);

        QByteArray xml;
        QXmlStreamWriter writer(&xml);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("Bookmark"));
        // The text is written both as an attribute and as content because the two are escaped and
        // read differently. The tab in the last row survives in an attribute only when it is
        // written as a character reference.
        writer.writeAttribute(QStringLiteral("name"), safe);
        writer.writeCharacters(safe);
        writer.writeEndElement();
        writer.writeEndDocument();
        QVERIFY(!writer.hasError());
        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement());
        // Attributes belong to the current start tag, so they are fetched before readElementText
        // moves the reader to the end tag.
        QCOMPARE(reader.attributes().value(QStringLiteral("name")).toString(), expected);
        QCOMPARE(reader.readElementText(), expected);
    }

    // A key with several values must disappear completely, and a key that is not in the map is no
    // error.
    void removeKeysRemovesEveryValue()
    {
        QVariantMap map = multi(QStringLiteral("k"), {1, 2});
        map.insert(QStringLiteral("other"), 3);
        basic::removeKeys(map, {QStringLiteral("k"), QStringLiteral("absent")});
        QCOMPARE(map.keys(), QStringList {QStringLiteral("other")});
    }

    // Numbers start at 1 and are padded to five digits, which makes string order equal to document
    // order for them. A longer number such as 123456 is kept whole. The same counter serves
    // whatever name is passed, and it moves on by one per call.
    void keyCounterPadsWithoutCutting()
    {
        basic::XmlKeyCounter counter;
        QCOMPARE(counter.nextKey(QStringLiteral("Item")), QStringLiteral("00001__Item"));
        QCOMPARE(counter.nextKey(QStringLiteral("Item")), QStringLiteral("00002__Item"));
        counter.counter = 123456;
        QCOMPARE(counter.nextKey(QStringLiteral("x")), QStringLiteral("123456__x"));
        QCOMPARE(counter.counter, 123457);
    }

    void rootNameAndId_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");

        // The name keeps its prefix, and the attribute is matched by case: ID gives 42 while
        // id="7" is ignored, as the next row confirms with an empty id.
        QTest::newRow("qualified name and ID")
            << "<?xml version=\"1.0\"?><!-- c --><p:Root xmlns:p=\"urn:p\" ID=\"42\" "
               "id=\"7\"><x/></p:Root>"
            << "p:Root"
            << "42";
        QTest::newRow("no ID") << "<Root id=\"7\"/>"
                               << "Root"
                               << "";
        // Reading ends at the root's start tag, so a fault behind it does no harm. A fault or
        // plain text before any element gives two empty strings.
        QTest::newRow("broken after the root start") << "<Root ID=\"1\"><"
                                                     << "Root"
                                                     << "1";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("text only") << "just text"
                                   << ""
                                   << "";
        QTest::newRow("broken before any element") << "<<Root/>"
                                                   << ""
                                                   << "";
    }

    void rootNameAndId()
    {
        QFETCH(QString, xml);
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(basic::readXmlRootNameAndId(xml), qMakePair(name, id));
    }

    void userAndDateStamp()
    {
        QString text;
        QXmlStreamWriter writer(&text);
        // The stamp consists of attributes, so an element must be open before the call and nothing
        // may have been written into it yet.
        writer.writeStartElement(QStringLiteral("e"));
        basic::writeUserAndDate(writer);
        writer.writeEndElement();

        QXmlStreamReader reader(text);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(
            reader.attributes().value(QStringLiteral("user")).toString(), basic::currentUserName());
        const QString date = reader.attributes().value(QStringLiteral("date")).toString();
        // The moment of writing cannot be predicted, so only the form of the date is checked: to
        // the second, such as 2001-02-03T04:05:06, without fractions or a time zone.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                     .match(date)
                     .hasMatch(),
            qPrintable(date));
        QCOMPARE(basic::xmlSchemaInstanceNamespace(),
            QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    }
};

VELMAR_TEST(TestVariantXml)
#include "tst_variantxml.moc"
