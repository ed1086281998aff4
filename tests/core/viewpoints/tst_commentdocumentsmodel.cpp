/*
 * Checks the list model of text notes and the binary stream that stores them. Notes are built from
 * a title and HTML and handed over to the model, which may change a title to keep it unique; the
 * tests then read the titles back by row after adding, moving, sorting and removing. The stream
 * tests write a model, read the bytes into a plain vector, and also feed hand-built and damaged
 * bytes to the reader. Writing and reading must agree on the QDataStream version, so each stream
 * here is set to Qt_4_8 before its first use.
 */
#include <viewpoints/commentdocumentsmodel.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>
#include <QtTest>

using velmarCore::CommentDocumentsModel;
using velmarCore::DocumentSet;

namespace {

std::unique_ptr<DocumentSet> note(const QString& title, const QString& html = QString())
{
    // The HTML goes in before the title: QTextDocument::setHtml clears the document's meta
    // information, so a title kept there would be lost the other way round.
    auto set = std::make_unique<DocumentSet>();
    set->document->setHtml(html);
    set->setTitle(title);
    return set;
}

QByteArray pngOf(const QColor& color)
{
    // PNG is lossless and the image has a single colour, so tests can compare a decoded pixel
    // exactly, or call this again with the same colour and compare the encoded bytes.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A stream of the notes data layout, written field by field: one note with one image "i" and
// the meta text.
QByteArray oneNoteStream(const QString& meta, const QString& html)
{
    // Each qint32 takes four bytes, so bytes 0 to 3 hold the note count, 4 to 7 the image count
    // and 8 to 11 the length of the image name. The damaged streams further down patch these
    // offsets, so a change of layout here must be followed there.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << qint32(1) << qint32(1) << QStringLiteral("i") << pngOf(Qt::red) << meta << html;
    return bytes;
}

bool readStream(const QByteArray& bytes, std::vector<std::unique_ptr<DocumentSet>>& notes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    return velmarCore::readNotesStream(stream, notes);
}

} // namespace

class TestCommentDocumentsModel : public QObject
{
    Q_OBJECT

private slots:
    void titlesAreMadeUniqueWhenAdded()
    {
        CommentDocumentsModel model;
        // The tester listens to the model's signals and checks the item model rules at each
        // change, so a missing begin or end call fails the test even where the final titles are
        // right.
        QAbstractItemModelTester tester(&model);
        for (int i = 0; i < 3; ++i)
            model.addDocumentSet(note(QStringLiteral("X")));
        model.addDocumentSet(note(QStringLiteral("X~(2)")));

        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Notes"));
        // The suffix is added to the whole wanted title, counting from 2. The third X finds X and
        // X~(2) taken and becomes X~(3). The last note asks for X~(2), which is taken too, and
        // becomes X~(2)~(2) rather than X~(4).
        const QStringList expected {QStringLiteral("X"), QStringLiteral("X~(2)"),
            QStringLiteral("X~(3)"), QStringLiteral("X~(2)~(2)")};
        for (int row = 0; row < 4; ++row)
            QCOMPARE(model.data(model.index(row, 0)).toString(), expected.at(row));
        // Rows 0 to 3 exist, so the row just before and the row just after them must both give
        // null.
        QVERIFY(!model.getDocumentSet(-1));
        QVERIFY(!model.getDocumentSet(4));

        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.getDocumentSet(0));
    }

    // Rows given to a move, in the given order, over the notes a, b, c, d.
    void movesKeepBlocksTogether_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("order");
        // A block that already touches the edge stays as it is: its rows must not change places
        // with each other either.
        QTest::newRow("up from the top stays") << true << QList<int> {0, 1} << "abcd";
        QTest::newRow("up one") << true << QList<int> {2} << "acbd";
        // Rows 1 and 2 are b and c, and a passes below both. Moved one at a time, the upper row
        // has to go first: abcd, bacd, bcad. Starting with c would swap it with b and end in cabd.
        QTest::newRow("up a block") << true << QList<int> {1, 2} << "bcad";
        QTest::newRow("down from the bottom stays") << false << QList<int> {2, 3} << "abcd";
        QTest::newRow("down one") << false << QList<int> {1} << "acbd";
        // The mirror case: the lower row goes first, so abcd becomes acbd and then cabd, with a
        // and b still in order.
        QTest::newRow("down a block") << false << QList<int> {0, 1} << "cabd";
    }

    void movesKeepBlocksTogether()
    {
        QFETCH(bool, up);
        QFETCH(QList<int>, rows);
        QFETCH(QString, order);
        CommentDocumentsModel model;
        QAbstractItemModelTester tester(&model);
        for (const char* title : {"a", "b", "c", "d"})
            model.addDocumentSet(note(QString::fromLatin1(title)));
        // The indexes are all made before the move, so each one names a row of the starting order
        // a, b, c, d.
        QModelIndexList indexes;
        for (int row : rows)
            indexes << model.index(row, 0);
        if (up)
            model.moveUp(indexes);
        else
            model.moveDown(indexes);
        QString titles;
        for (int row = 0; row < model.rowCount(); ++row)
            titles += model.getDocumentSet(row)->title();
        QCOMPARE(titles, order);
    }

    void sortingRenamingAndRemoving()
    {
        CommentDocumentsModel model;
        QAbstractItemModelTester tester(&model);
        for (const char* title : {"a", "B", "b"})
            model.addDocumentSet(note(QString::fromLatin1(title)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // The model has one column only, so sorting by column 1 must do nothing and announce
        // nothing.
        model.sort(1, Qt::DescendingOrder);
        QCOMPARE(resets.count(), 0);
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(resets.count(), 1);
        const auto titles = [&model] {
            QStringList listed;
            for (int row = 0; row < model.rowCount(); ++row)
                listed << model.getDocumentSet(row)->title();
            return listed;
        };
        // The order follows character codes, descending: b is 98, a is 97 and B is 66. Ignoring
        // case would put a last. B and b also kept their titles when added, so the check for
        // unique titles tells case apart.
        QCOMPARE(titles(), QStringList({"b", "a", "B"}));

        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // Row 0 is already called b. Giving a note its own title again succeeds, but sends no
        // dataChanged.
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("b")));
        QCOMPARE(changes.count(), 0);
        // The title a is already in use at row 1; the edit is still accepted and reported once.
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("a")));
        QCOMPARE(changes.count(), 1);
        // The calls above use setData's default role, Qt::EditRole. An edit under the display role
        // is refused.
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));

        DocumentSet* created = model.createDocumentSet();
        QCOMPARE(model.createDocumentSet()->title(), QStringLiteral("newNote~(2)"));
        QCOMPARE(model.findDocumentSet(created->document.get()), created);
        // Removal hands ownership back. The local pointer keeps the note alive, so its document
        // can still be used for the lookup below, which must now find nothing. Three added notes
        // and two created ones, less this one, leave four rows.
        std::unique_ptr<DocumentSet> removed = model.removeDocumentSet(created);
        QCOMPARE(removed.get(), created);
        QVERIFY(!model.findDocumentSet(created->document.get()));
        QCOMPARE(model.rowCount(), 4);
    }

    void searchTextHoldsTitleTextAndLinks()
    {
        CommentDocumentsModel model;
        model.addDocumentSet(note(QStringLiteral("Site"),
            QStringLiteral("<p>crack in <a href=\"vp:north\">wall</a></p>")));

        // The word north stands only in the link's target, not in the text a reader sees. The
        // search for site finds the title Site, so case does not count.
        QCOMPARE(model.findRows(QStringLiteral("north")), QList<int> {0});
        QCOMPARE(model.findRows(QStringLiteral("crack")), QList<int> {0});
        QCOMPARE(model.findRows(QStringLiteral("site")), QList<int> {0});
        QVERIFY(model.findRows(QStringLiteral("roof")).isEmpty());
    }

    // Only the images the document still shows are written; titles, flags and text come back.
    void notesRoundTripThroughTheStream()
    {
        CommentDocumentsModel model;
        auto first = note(QString(), QStringLiteral("<p>first</p>"));
        first->document->addResource(QTextDocument::ImageResource,
            QUrl(QStringLiteral("shown.png")), QImage::fromData(pngOf(Qt::blue)));
        QTextCursor cursor(first->document.get());
        cursor.movePosition(QTextCursor::End);
        QTextImageFormat image;
        image.setName(QStringLiteral("shown.png"));
        cursor.insertImage(image);
        // Both images are in the note's map, but the document has only shown.png inserted, so
        // dropped.png must not reach the stream.
        first->images.insert(QStringLiteral("shown.png"), pngOf(Qt::blue));
        first->images.insert(QStringLiteral("dropped.png"), pngOf(Qt::green));
        model.addDocumentSet(std::move(first));
        auto second = note(QStringLiteral("Roof"), QStringLiteral("<p>second</p>"));
        second->readOnly = true;
        model.addDocumentSet(std::move(second));

        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(QDataStream::Qt_4_8);
            testSupport::RecordingProgress progress;
            velmarCore::writeNotesStream(stream, model, &progress);
            // The total counts only images that are written. With dropped.png included, the
            // message would say 1 / 2 and a second one would follow.
            QCOMPARE(progress.messages, QStringList {QStringLiteral("Write resource 1 / 1 ... ")});
        }
        std::vector<std::unique_ptr<DocumentSet>> notes;
        QVERIFY(readStream(bytes, notes));

        QCOMPARE(int(notes.size()), 2);
        QCOMPARE(notes[0]->title(), QString());
        QVERIFY(!notes[0]->readOnly);
        QCOMPARE(notes[0]->images.keys(), QStringList {QStringLiteral("shown.png")});
        QCOMPARE(notes[0]->images.value(QStringLiteral("shown.png")), pngOf(Qt::blue));
        // The reader must also register the image with the new document, or the text would refer
        // to a picture it cannot draw.
        const QImage shown
            = notes[0]
                  ->document
                  ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("shown.png")))
                  .value<QImage>();
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::blue));
        // Only the start is compared, because the inserted image adds an object replacement
        // character to the plain text.
        QVERIFY(notes[0]->document->toPlainText().startsWith(QStringLiteral("first")));
        QCOMPARE(notes[1]->title(), QStringLiteral("Roof"));
        QVERIFY(notes[1]->readOnly);
        QCOMPARE(notes[1]->document->toPlainText(), QStringLiteral("second"));
    }

    void metaTextGivesTitleAndFlag_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("readOnly");
        // The meta text is split at ":-:" into title and flag. The flag is set by "true" in any
        // letter case, with blanks around it ignored, or by "1".
        QTest::newRow("flag true") << "Plan:-:true"
                                   << "Plan" << true;
        QTest::newRow("flag in any case, trimmed") << "Plan:-: TRUE "
                                                   << "Plan" << true;
        QTest::newRow("flag 1") << "Plan:-:1"
                                << "Plan" << true;
        QTest::newRow("flag false") << "Plan:-:false"
                                    << "Plan" << false;
        // Without the separator the whole text is the title and the flag stays off.
        QTest::newRow("no separator") << "Plan only"
                                      << "Plan only" << false;
        QTest::newRow("empty title") << ":-:false"
                                     << "" << false;
    }
    void metaTextGivesTitleAndFlag()
    {
        QFETCH(QString, meta);
        QFETCH(QString, title);
        QFETCH(bool, readOnly);
        std::vector<std::unique_ptr<DocumentSet>> notes;
        // The HTML names another title: the meta text is the note's.
        QVERIFY(readStream(
            oneNoteStream(meta,
                QStringLiteral("<html><head><title>Other</title></head><body>b</body></html>")),
            notes));
        QCOMPARE(int(notes.size()), 1);
        QCOMPARE(notes[0]->title(), title);
        QCOMPARE(notes[0]->readOnly, readOnly);
        QCOMPARE(notes[0]->images.value(QStringLiteral("i")), pngOf(Qt::red));
    }

    void damagedStreamYieldsNoNote_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole
            = oneNoteStream(QStringLiteral("T:-:false"), QStringLiteral("<p>x</p>"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in the count") << whole.left(2);
        // Counts, name and image length take 4 + 4 + 4 + 2 + 4 = 18 bytes, so the stream ends two
        // bytes into the PNG data.
        QTest::newRow("cut in the image") << whole.left(20);
        QTest::newRow("cut in the body") << whole.left(whole.size() - 3);
        QByteArray notes = whole;
        // This count is 2147483647, far more notes than the bytes can hold. The reader has to
        // report failure rather than trust the number.
        notes.replace(0, 4, QByteArray::fromHex("7fffffff"));
        QTest::newRow("note count beyond the stream") << notes;
        QByteArray negative = whole;
        // As a qint32 these four bytes are -1.
        negative.replace(0, 4, QByteArray::fromHex("ffffffff"));
        QTest::newRow("negative note count") << negative;
        QByteArray images = whole;
        images.replace(4, 4, QByteArray::fromHex("40000000"));
        QTest::newRow("image count beyond the stream") << images;
        QByteArray name = whole;
        // A QString's length is stored in bytes, two for each character. The value is even because
        // QDataStream turns down an odd length at once, without reaching the check on the size.
        name.replace(8, 4, QByteArray::fromHex("7ffffffe"));
        QTest::newRow("name length beyond the stream") << name;
    }
    void damagedStreamYieldsNoNote()
    {
        QFETCH(QByteArray, bytes);
        std::vector<std::unique_ptr<DocumentSet>> notes;
        // The vector starts with a note in it, so the test shows that a failed read leaves it
        // empty, with neither old notes nor half-read ones.
        notes.push_back(note(QStringLiteral("before")));
        QVERIFY(!readStream(bytes, notes));
        QVERIFY(notes.empty());
    }
};

VELMAR_TEST(TestCommentDocumentsModel)
#include "tst_commentdocumentsmodel.moc"
