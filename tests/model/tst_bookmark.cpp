/*
 * Checks how column bookmarks are copied, converted from text, written as XML and read back, both
 * as a list inside a larger document and as an exchange file. The list functions work on a stream
 * reader or writer that the caller has placed, append to the caller's list and leave the reader on
 * the list's end tag. The file functions report through a status argument and return a map from
 * name to columns, which drops identifiers and kinds. In these tests 1 means success, -1 a file
 * that cannot be opened and -2 damaged XML, where bookmarks completed before the damage are kept.
 */
#include <model/bookmark.h>

#include <basic/serializable.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>

namespace {

using Bookmarks = QList<model::TableColumnsBookmark>;

// Sets the columns after construction, since the constructor takes just the identifier, name and
// type.
model::TableColumnsBookmark bookmark(
    const QString& id, const QString& name, int type, const QStringList& columns)
{
    model::TableColumnsBookmark result(id, name, type);
    result.setColumns(columns);
    return result;
}

// "name|type|col,col" per bookmark.
QStringList describe(const Bookmarks& bookmarks)
{
    // The identifier is left out, because it may be generated during reading and could not be
    // compared with a fixed text.
    QStringList lines;
    for (const model::TableColumnsBookmark& b : bookmarks)
        lines.append(QStringLiteral("%1|%2|%3")
                         .arg(b.getName(), QString::number(b.getType()),
                             b.getColumns().join(QLatin1Char(','))));
    return lines;
}

// Gives the bare list without an XML declaration. A kind filter of 0 writes all bookmarks;
// otherwise just those of that kind.
QString written(const Bookmarks& bookmarks, int kindFilter)
{
    QString text;
    QXmlStreamWriter writer(&text);
    model::writeBookmarks(writer, bookmarks, kindFilter);
    return text;
}

// Two user bookmarks around a global one, so that filtering has to skip in the middle and keep the
// order. One has no columns, and one has a name with characters that XML must escape.
const Bookmarks sample {
    bookmark(QStringLiteral("u1"), QStringLiteral("Mine"), model::ITypedBookmark::KindUser,
        {QStringLiteral("Height##xs:double"), QStringLiteral("_OBJECT_NAME_##xs:string")}),
    bookmark(QStringLiteral("g1"), QStringLiteral("Shared"), model::ITypedBookmark::KindGlobal, {}),
    bookmark(QStringLiteral("u2"), QStringLiteral("Mine too & <more>"),
        model::ITypedBookmark::KindUser, {QStringLiteral("zrID##xs:ID")}),
};

} // namespace

class TestBookmark : public QObject
{
    Q_OBJECT

private slots:
    void bookmarksAreValues()
    {
        model::TableColumnsBookmark a(QStringLiteral("id"), QStringLiteral("A"), 1);
        a.addColumn(QStringLiteral("x##xs:int"));
        // Taken before the changes below; the old values must still be found in it afterwards,
        // including the single column.
        const model::TableColumnsBookmark copy = a;
        a.setName(QStringLiteral("B"));
        a.setType(2);
        a.addColumn(QStringLiteral("y##xs:int"));
        QCOMPARE(copy.getID(), QStringLiteral("id"));
        QCOMPARE(copy.getName(), QStringLiteral("A"));
        QCOMPARE(copy.getType(), 1);
        QCOMPARE(copy.getColumns(), QStringList {QStringLiteral("x##xs:int")});

        model::ITypedBookmark base(QStringLiteral("other"), QStringLiteral("C"), 2);
        // Assigning to the base type carries over the identifier, name and type; the columns
        // belong to the derived type and are cut off.
        base = a;
        QCOMPARE(base.getID(), QStringLiteral("id"));
        QCOMPARE(base.getName(), QStringLiteral("B"));
        QCOMPARE(base.getType(), 2);
    }

    void columnTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("older form")
            << QStringLiteral("Height_xs:double") << QStringLiteral("Height##xs:double");
        // The part behind the last underscore is the datatype, so "zr_Base_xs:int" becomes
        // "zr_Base" and "xs:int" and the first underscore stays in the name.
        QTest::newRow("split at the last underscore")
            << QStringLiteral("zr_Base_xs:int") << QStringLiteral("zr_Base##xs:int");
        QTest::newRow("key text stays")
            << QStringLiteral("Height##xs:double") << QStringLiteral("Height##xs:double");
        // Text that already contains the ## separator is not split again, even with an underscore
        // in it.
        QTest::newRow("key text with underscore stays")
            << QStringLiteral("a_b##xs:int") << QStringLiteral("a_b##xs:int");
        QTest::newRow("plain name stays") << QStringLiteral("Floor") << QStringLiteral("Floor");
        // "Level" is not a known datatype, yet the text is still split: the name becomes "Floor"
        // and the type the unknown one.
        QTest::newRow("unknown datatype")
            << QStringLiteral("Floor_Level") << QStringLiteral("Floor##datatype_unknown");
    }

    void columnTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(model::columnKeyFromText(text), key);
    }

    void readList_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QStringList>("expected");

        // Just the value 1 gives a user bookmark here. A missing kind, 0 and text that is no
        // number all end up as 2.
        QTest::newRow("kinds") << QStringLiteral("<cBookmarkList>"
                                                 "<cBookmark ID=\"a\" name=\"User\" bkmType=\"1\"/>"
                                                 "<cBookmark ID=\"b\" name=\"None\"/>"
                                                 "<cBookmark ID=\"c\" name=\"Zero\" bkmType=\"0\"/>"
                                                 "<cBookmark ID=\"d\" name=\"Text\" bkmType=\"x\"/>"
                                                 "</cBookmarkList>")
                               << QString()
                               << QStringList {QStringLiteral("User|1|"), QStringLiteral("None|2|"),
                                      QStringLiteral("Zero|2|"), QStringLiteral("Text|2|")};
        // The note element has no meaning of its own, but the column inside it is still collected,
        // in document order.
        QTest::newRow("columns converted, unknown elements passed over")
            << QStringLiteral("<cBookmarkList><cBookmark ID=\"a\" name=\"A\" bkmType=\"2\">"
                              "<col v=\"Height_xs:double\"/><note><col v=\"Floor\"/></note>"
                              "<col v=\"Width##xs:double\"/></cBookmark></cBookmarkList>")
            << QString()
            << QStringList {QStringLiteral("A|2|Height##xs:double,Floor,Width##xs:double")};
        // The second bookmark stands behind the list's end tag and must not be taken in.
        QTest::newRow("named list ends at its own end tag")
            << QStringLiteral("<cBookmarkListSelSets><cBookmark ID=\"a\" name=\"A\"/>"
                              "</cBookmarkListSelSets><cBookmark ID=\"b\" name=\"After\"/>")
            << QStringLiteral("cBookmarkListSelSets") << QStringList {QStringLiteral("A|2|")};
        // An empty list is a success with no bookmarks, not an error.
        QTest::newRow("empty list")
            << QStringLiteral("<cBookmarkList/>") << QString() << QStringList();
    }

    void readList()
    {
        QFETCH(QString, xml);
        QFETCH(QString, listName);
        QFETCH(QStringList, expected);

        // A root around the list, so that a reader that overran its list would see more.
        QXmlStreamReader reader(QStringLiteral("<root>") + xml + QStringLiteral("</root>"));
        // The first call enters the root, the second stops on the list's start tag, which is where
        // readBookmarks() expects the reader.
        reader.readNextStartElement();
        reader.readNextStartElement();
        Bookmarks bookmarks;
        QCOMPARE(model::readBookmarks(reader, listName, bookmarks), 1);
        QCOMPARE(describe(bookmarks), expected);
        // The reader stops on the list's end tag.
        QVERIFY(reader.isEndElement());
        // An empty list name stands for the default tag cBookmarkList.
        QCOMPARE(reader.name().toString(),
            listName.isEmpty() ? QStringLiteral("cBookmarkList") : listName);
    }

    void readKeepsOrMakesIdentifiers()
    {
        QXmlStreamReader reader(QStringLiteral("<cBookmarkList><cBookmark ID=\"keep\" name=\"A\"/>"
                                               "<cBookmark name=\"B\"/><cBookmark ID=\"\" "
                                               "name=\"C\"/></cBookmarkList>"));
        reader.readNextStartElement();
        // The list starts with one entry to show that reading appends: 1 old and 3 read give 4.
        Bookmarks bookmarks {bookmark(QStringLiteral("old"), QStringLiteral("Old"), 1, {})};
        QCOMPARE(model::readBookmarks(reader, QString(), bookmarks), 1);
        QCOMPARE(bookmarks.size(), 4);
        QCOMPARE(bookmarks.at(0).getID(), QStringLiteral("old"));
        QCOMPARE(bookmarks.at(1).getID(), QStringLiteral("keep"));
        // A missing identifier and an empty one are treated alike: both bookmarks get a new one,
        // and the two differ.
        QVERIFY(!bookmarks.at(2).getID().isEmpty());
        QVERIFY(!bookmarks.at(3).getID().isEmpty());
        QVERIFY(bookmarks.at(2).getID() != bookmarks.at(3).getID());
    }

    // A damaged list gives the bookmarks read whole before the damage; the one it breaks off in
    // is left out.
    void malformedListKeepsTheWholeBookmarks_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("kept");
        // The entry present before the read is expected in all rows; damage must not cost the
        // caller what was already there.
        const QString old = QStringLiteral("Old|1|");
        // The bookmark's end tag never comes, so it is dropped although its column was complete.
        QTest::newRow("cut inside the first bookmark")
            << QStringLiteral("<cBookmarkList><cBookmark ID=\"a\" name=\"A\"><col v=\"x\"/>")
            << QStringList {old};
        // Here the bookmark is closed and just the list is cut off, so A is kept.
        QTest::newRow("cut after a bookmark")
            << QStringLiteral("<cBookmarkList><cBookmark ID=\"a\" name=\"A\"/>")
            << QStringList {old, QStringLiteral("A|2|")};
        // A is whole and keeps its kind and column; B breaks off inside a column and is left out.
        QTest::newRow("cut inside the second bookmark")
            << QStringLiteral("<cBookmarkList><cBookmark ID=\"a\" name=\"A\" bkmType=\"1\">"
                              "<col v=\"x\"/></cBookmark><cBookmark ID=\"b\" name=\"B\"><col ")
            << QStringList {old, QStringLiteral("A|1|x")};
        // The wrong end tag stands where the bookmark should close, so A never counts as finished.
        QTest::newRow("mismatched tags")
            << QStringLiteral("<cBookmarkList><cBookmark ID=\"a\" name=\"A\"></col>"
                              "</cBookmarkList>")
            << QStringList {old};
    }

    void malformedListKeepsTheWholeBookmarks()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, kept);
        QXmlStreamReader reader(xml);
        reader.readNextStartElement();
        Bookmarks bookmarks {bookmark(QStringLiteral("old"), QStringLiteral("Old"), 1, {})};
        // The damage is reported although bookmarks were read, so callers can tell a partial list
        // from a whole one.
        QCOMPARE(model::readBookmarks(reader, QString(), bookmarks), -2);
        QCOMPARE(describe(bookmarks), kept);
    }

    void writeListForm()
    {
        // The two user bookmarks are filtered out. Without columns the element closes itself.
        QCOMPARE(written(sample, model::ITypedBookmark::KindGlobal),
            QStringLiteral("<cBookmarkList><cBookmark ID=\"g1\" name=\"Shared\" bkmType=\"2\"/>"
                           "</cBookmarkList>"));
        // With nothing to write the list element still appears, and the result can be read back as
        // an empty list.
        QCOMPARE(written(Bookmarks(), 0), QStringLiteral("<cBookmarkList/>"));
        // Control characters that XML cannot carry are left out; a tab stays.
        const Bookmarks control {bookmark(QStringLiteral("c"), QStringLiteral("Bell\u0007Tab\t"), 1,
            {QStringLiteral("a\u0001##xs:int")})};
        // The tab is written as a character reference, because an XML parser turns a bare tab in
        // an attribute into a space.
        QCOMPARE(written(control, 0),
            QStringLiteral("<cBookmarkList><cBookmark ID=\"c\" name=\"BellTab&#9;\" "
                           "bkmType=\"1\"><col v=\"a##xs:int\"/></cBookmark></cBookmarkList>"));
    }

    void writeAndReadBack_data()
    {
        QTest::addColumn<int>("kindFilter");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all") << 0
                             << QStringList {QStringLiteral("Mine"), QStringLiteral("Shared"),
                                    QStringLiteral("Mine too & <more>")};
        QTest::newRow("user") << 1
                              << QStringList {
                                     QStringLiteral("Mine"), QStringLiteral("Mine too & <more>")};
        QTest::newRow("global") << 2 << QStringList {QStringLiteral("Shared")};
    }

    void writeAndReadBack()
    {
        QFETCH(int, kindFilter);
        QFETCH(QStringList, names);

        // The text has no root around the list, so one step brings the reader to the list's start
        // tag.
        QXmlStreamReader reader(written(sample, kindFilter));
        reader.readNextStartElement();
        Bookmarks read;
        QCOMPARE(model::readBookmarks(reader, QString(), read), 1);
        QStringList readNames;
        for (const model::TableColumnsBookmark& b : read) {
            readNames.append(b.getName());
            // Looked up by identifier, which also proves that identifiers survive the round trip.
            const auto original = std::find_if(sample.cbegin(), sample.cend(),
                [&](const model::TableColumnsBookmark& s) { return s.getID() == b.getID(); });
            // Has to come before the comparisons, which use what was found.
            QVERIFY(original != sample.cend());
            QCOMPARE(b.getName(), original->getName());
            QCOMPARE(b.getType(), original->getType());
            QCOMPARE(b.getColumns(), original->getColumns());
        }
        // Compares the whole sequence, so a lost, extra or reordered bookmark is noticed even when
        // those read are right in themselves.
        QCOMPARE(readNames, names);
    }

    void exchangeFileRoundTrip()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("export.bkxml"));
        // Starts with a value the functions are not expected to give, so that the 1 checked below
        // must have been set by the export.
        int status = 7;
        model::exportBookmarks(sample, path, status);
        QCOMPARE(status, 1);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Unlike the bare list, the file has a declaration, a root with a namespace and line
        // breaks with indentation.
        QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<bookmarks xmlns:xsi=\"")
            + basic::xmlSchemaInstanceNamespace() + QStringLiteral("\">\n  <cBookmarkList>\n")));

        const QMap<QString, QStringList> read = model::readBookmarksFile(path, status);
        QCOMPARE(status, 1);
        // The keys of a map come sorted, so "Shared" is last here although it is second in the
        // sample.
        QCOMPARE(read.keys(),
            (QStringList {QStringLiteral("Mine"), QStringLiteral("Mine too & <more>"),
                QStringLiteral("Shared")}));
        QCOMPARE(read.value(QStringLiteral("Mine")), sample.at(0).getColumns());
        // A missing key would give an empty list too; the comparison of the keys above shows that
        // the entry is there.
        QCOMPARE(read.value(QStringLiteral("Shared")), QStringList());

        // Written over the same file. Finding "Shared" alone afterwards shows that the old content
        // is replaced, not added to.
        model::exportBookmarksFile(sample, path, status, model::ITypedBookmark::KindGlobal);
        QCOMPARE(status, 1);
        QCOMPARE(
            model::readBookmarksFile(path, status).keys(), QStringList {QStringLiteral("Shared")});
    }

    void exportToAnUnwritablePlace()
    {
        testSupport::TempFolder folder;
        int status = 0;
        // The folders in the path do not exist, so the file cannot be created.
        model::exportBookmarks(
            sample, folder.filePath(QStringLiteral("missing/folder/x.bkxml")), status);
        QCOMPARE(status, -1);
        // A failed export leaves nothing behind: neither the missing folders nor a partial file.
        QVERIFY(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void readExchangeFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("entries");

        // The map is keyed by name, so the second A replaces the columns of the first instead of
        // adding to them: y and z remain, x is gone.
        QTest::newRow("later name wins, identifiers and kinds dropped")
            << QByteArray("<bookmarks><cBookmarkList>"
                          "<cBookmark ID=\"1\" name=\"A\" bkmType=\"2\"><col v=\"x\"/></cBookmark>"
                          "<cBookmark ID=\"2\" name=\"A\" bkmType=\"1\"><col v=\"y\"/>"
                          "<col v=\"z\"/></cBookmark></cBookmarkList></bookmarks>")
            << 1 << QStringList {QStringLiteral("A=y,z")};
        // "H_xs:int" stays as it is, whereas readBookmarks() would turn it into "H##xs:int".
        // Bookmarks before or after the list are not taken.
        QTest::newRow("outside a list ignored, columns as written")
            << QByteArray("<bookmarks><cBookmark name=\"Out\"/><cBookmarkList>"
                          "<cBookmark name=\"In\"><col v=\"H_xs:int\"/></cBookmark>"
                          "</cBookmarkList><cBookmark name=\"After\"/></bookmarks>")
            << 1 << QStringList {QStringLiteral("In=H_xs:int")};
        // Bookmarks of all lists in the file end up in the same map.
        QTest::newRow("several lists")
            << QByteArray("<bookmarks><cBookmarkList><cBookmark name=\"A\"/></cBookmarkList>"
                          "<cBookmarkList><cBookmark name=\"B\"/></cBookmarkList></bookmarks>")
            << 1 << QStringList {QStringLiteral("A="), QStringLiteral("B=")};
        // A was closed before the break and is returned together with the error status.
        QTest::newRow("truncated")
            << QByteArray("<bookmarks><cBookmarkList><cBookmark name=\"A\"><col v=\"x\"/>"
                          "</cBookmark><cBookmark name=\"B\"><col v=")
            << -2 << QStringList {QStringLiteral("A=x")};
        // The length is given because the data begins with a zero byte, at which a plain literal
        // would end. It is 2 control bytes and 7 letters.
        QTest::newRow("not XML") << QByteArray("\x00\x01garbage", 9) << -2 << QStringList();
        // An empty file can be opened but holds no document, so it counts as damaged, not as
        // missing.
        QTest::newRow("empty file") << QByteArray() << -2 << QStringList();
    }

    void readExchangeFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        QFETCH(QStringList, entries);

        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("in.bkxml"), content);
        int found = 0;
        const QMap<QString, QStringList> read = model::readBookmarksFile(path, found);
        QCOMPARE(found, status);
        QStringList lines;
        // The map is walked in the order of its keys, so the expected entries have to be listed
        // sorted by name.
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            lines.append(it.key() + QLatin1Char('=') + it.value().join(QLatin1Char(',')));
        QCOMPARE(lines, entries);
    }

    void readMissingExchangeFile()
    {
        testSupport::TempFolder folder;
        int status = 0;
        QVERIFY(model::readBookmarksFile(folder.filePath(QStringLiteral("none.bkxml")), status)
                    .isEmpty());
        // A file that does not exist gives -1 and an empty map, distinct from the -2 for content
        // that cannot be parsed.
        QCOMPARE(status, -1);
    }
};

// The class is declared in a source file, so its moc output is included below, after the
// definition it refers to.
VELMAR_TEST(TestBookmark)
#include "tst_bookmark.moc"
