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
    auto set = std::make_unique<DocumentSet>();
    set->document->setHtml(html);
    set->setTitle(title);
    return set;
}

QByteArray pngOf(const QColor& color)
{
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
        QAbstractItemModelTester tester(&model);
        for (int i = 0; i < 3; ++i)
            model.addDocumentSet(note(QStringLiteral("X")));
        model.addDocumentSet(note(QStringLiteral("X~(2)")));

        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Notes"));
        const QStringList expected {QStringLiteral("X"), QStringLiteral("X~(2)"),
            QStringLiteral("X~(3)"), QStringLiteral("X~(2)~(2)")};
        for (int row = 0; row < 4; ++row)
            QCOMPARE(model.data(model.index(row, 0)).toString(), expected.at(row));
        QVERIFY(!model.getDocumentSet(-1));
        QVERIFY(!model.getDocumentSet(4));

        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.getDocumentSet(0));
    }

    void searchTextHoldsTitleTextAndLinks()
    {
        CommentDocumentsModel model;
        model.addDocumentSet(note(QStringLiteral("Site"),
            QStringLiteral("<p>crack in <a href=\"vp:north\">wall</a></p>")));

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
            QCOMPARE(progress.messages, QStringList {QStringLiteral("Write resource 1 / 1 ... ")});
        }
        std::vector<std::unique_ptr<DocumentSet>> notes;
        QVERIFY(readStream(bytes, notes));

        QCOMPARE(int(notes.size()), 2);
        QCOMPARE(notes[0]->title(), QString());
        QVERIFY(!notes[0]->readOnly);
        QCOMPARE(notes[0]->images.keys(), QStringList {QStringLiteral("shown.png")});
        QCOMPARE(notes[0]->images.value(QStringLiteral("shown.png")), pngOf(Qt::blue));
        const QImage shown
            = notes[0]
                  ->document
                  ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("shown.png")))
                  .value<QImage>();
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::blue));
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
        QTest::newRow("flag true") << "Plan:-:true"
                                   << "Plan" << true;
        QTest::newRow("flag in any case, trimmed") << "Plan:-: TRUE "
                                                   << "Plan" << true;
        QTest::newRow("flag 1") << "Plan:-:1"
                                << "Plan" << true;
        QTest::newRow("flag false") << "Plan:-:false"
                                    << "Plan" << false;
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
        QTest::newRow("cut in the image") << whole.left(20);
        QTest::newRow("cut in the body") << whole.left(whole.size() - 3);
        QByteArray notes = whole;
        notes.replace(0, 4, QByteArray::fromHex("7fffffff"));
        QTest::newRow("note count beyond the stream") << notes;
        QByteArray negative = whole;
        negative.replace(0, 4, QByteArray::fromHex("ffffffff"));
        QTest::newRow("negative note count") << negative;
        QByteArray images = whole;
        images.replace(4, 4, QByteArray::fromHex("40000000"));
        QTest::newRow("image count beyond the stream") << images;
        QByteArray name = whole;
        name.replace(8, 4, QByteArray::fromHex("7ffffffe"));
        QTest::newRow("name length beyond the stream") << name;
    }
    void damagedStreamYieldsNoNote()
    {
        QFETCH(QByteArray, bytes);
        std::vector<std::unique_ptr<DocumentSet>> notes;
        notes.push_back(note(QStringLiteral("before")));
        QVERIFY(!readStream(bytes, notes));
        QVERIFY(notes.empty());
    }
};

VELMAR_TEST(TestCommentDocumentsModel)
#include "tst_commentdocumentsmodel.moc"
