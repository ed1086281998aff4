/*
 * Drops and pastes data into the notes text area and checks which pictures, links and stored image
 * bytes the note ends up with. A fixture joins a project, one note and a text area; the area works
 * on the note whose document it shows and reaches the project through its navigator pointer.
 * Viewpoint drags are produced by the real model, so both ends of the exchange are tested
 * together. Without a navigator, or with a document from elsewhere, the data must be ignored.
 */
#include <notes/textedit.h>
#include <viewpoints/commentdocumentsmodel.h>

#include "../viewpoints/viewpointfixture.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QtTest>

using velmarCore::DocumentSet;

namespace {

// The text area with its drop and paste entries open to the test.
struct Area : velmarCoreGui::TextEdit
{
    using velmarCoreGui::TextEdit::canInsertFromMimeData;
    using velmarCoreGui::TextEdit::insertFromMimeData;
};

// The pictures of the document in order, as "name WxH -> target".
QStringList pictures(QTextDocument* document)
{
    // The target is empty for a picture without a link, so such an entry ends in "-> ".
    QStringList found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            found << QStringLiteral("%1 %2x%3 -> %4")
                         .arg(image.name())
                         .arg(int(image.width()))
                         .arg(int(image.height()))
                         .arg(image.anchorHref());
        }
    }
    return found;
}

// A project with one note shown in a text area attached to the project.
struct NoteArea
{
    // The area is declared after the project and thus destroyed before it, while the document it
    // shows still exists.
    testSupport::ViewpointFixture project;
    Area area;
    DocumentSet* note = nullptr;

    // The pointer to the note is kept before the model takes ownership. The area then needs both
    // settings: the document tells it which note is meant, the navigator where to look for it.
    NoteArea()
    {
        auto set = std::make_unique<DocumentSet>();
        note = set.get();
        project.navigator.getCommentDocumentsModel()->addDocumentSet(std::move(set));
        area.setDocument(note->document.get());
        area.navigator = &project.navigator;
    }
    // The id is the name with "-id" added, so a test can see which of the two ends up in a file
    // name and which in a link.
    xqtgl::xQGLView* viewpoint(const QString& name, const QSize& preview)
    {
        xqtgl::xQGLView* added = project.add(name, name + QStringLiteral("-id"));
        QImage image(preview, QImage::Format_RGB32);
        image.fill(Qt::blue);
        added->setLargeThumbnail(QPixmap::fromImage(image));
        return added;
    }
    // The drag data of the viewpoint list for the rows of the viewpoints.
    QMimeData* drag(const QList<xqtgl::xQGLView*>& viewpoints)
    {
        // The viewpoints must still be in the model, as their rows are looked up there. The caller
        // owns the returned data and has to delete it.
        QModelIndexList rows;
        velmarCore::ViewPointModel& model = project.model();
        for (xqtgl::xQGLView* viewpoint : viewpoints)
            rows << model.index(model.getViewpoints().indexOf(viewpoint), 1);
        return model.mimeData(rows);
    }
};

} // namespace

// The notes text area: dropped viewpoints and pasted images become pictures of the note.
class TestNotesTextArea : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void droppedViewpointsBecomeLinkedPreviews()
    {
        NoteArea note;
        xqtgl::xQGLView* site = note.viewpoint(QStringLiteral("Site A"), QSize(400, 300));
        xqtgl::xQGLView* roof = note.viewpoint(QStringLiteral("Roof"), QSize(200, 100));
        std::unique_ptr<QMimeData> data(note.drag({site, roof}));
        QVERIFY(note.area.canInsertFromMimeData(data.get()));
        note.area.insertFromMimeData(data.get());
        // Previews are fitted to a width of 100: 400 by 300 becomes 100 by 75, and 200 by 100
        // becomes 100 by 50.
        QCOMPARE(pictures(note.note->document.get()),
            QStringList({QStringLiteral("viewpoint-Site A-id.png 100x75 -> vp;Site A"),
                QStringLiteral("viewpoint-Roof-id.png 100x50 -> vp;Roof")}));
        // One space follows each picture; the name "Site A" would add a third if it were inserted
        // as text.
        QCOMPARE(note.note->document->toPlainText().count(QLatin1Char(' ')), 2);
        const QImage stored
            = QImage::fromData(note.note->images.value(QStringLiteral("viewpoint-Site A-id.png")));
        // Only the display is scaled down. The note keeps the preview in its full size.
        QCOMPARE(stored.size(), QSize(400, 300));
    }

    void droppedViewpointOfAnotherProjectIsSkipped()
    {
        NoteArea note;
        xqtgl::xQGLView* site = note.viewpoint(QStringLiteral("Site"), QSize(100, 100));
        std::unique_ptr<QMimeData> data(note.drag({site}));
        // Deleted after the drag data was made, so the data names a viewpoint that the project no
        // longer has.
        note.project.model().deleteViewpoint(site);
        note.area.insertFromMimeData(data.get());
        QVERIFY(pictures(note.note->document.get()).isEmpty());
        QVERIFY(note.note->images.isEmpty());
    }

    void pastedImagesGetNamesOfTheirOwn()
    {
        NoteArea note;
        QMimeData data;
        // At a width of 150 the height is 333 * 150 / 1000 = 49.95, which the listing cuts to 49.
        QImage image(1000, 333, QImage::Format_RGB32);
        image.fill(Qt::green);
        data.setImageData(image);
        note.area.insertFromMimeData(&data);
        // Pasting the same data twice must give two names; with one name the second image would
        // replace the first in the note's store.
        note.area.insertFromMimeData(&data);
        const QStringList inserted = pictures(note.note->document.get());
        QCOMPARE(inserted.size(), 2);
        QVERIFY(inserted.at(0).endsWith(QStringLiteral(".png 150x49 -> ")));
        QVERIFY(inserted.at(0) != inserted.at(1));
        QCOMPARE(note.note->images.size(), 2);
    }

    void imageAndHtmlInsertTheImageFirst()
    {
        NoteArea note;
        QMimeData data;
        data.setImageData(QImage(10, 10, QImage::Format_RGB32));
        data.setHtml(QStringLiteral("<b>caption</b>"));
        note.area.insertFromMimeData(&data);
        // A picture appears in the text as the object replacement character. The space after it
        // separates it from the caption, which follows although the image was taken first.
        QCOMPARE(note.note->document->toPlainText(),
            QString(QChar(0xfffc)) + QStringLiteral(" caption"));
    }

    void withoutAProjectOrANoteNothingIsInserted()
    {
        NoteArea note;
        QMimeData data;
        data.setText(QStringLiteral("text"));
        data.setImageData(QImage(10, 10, QImage::Format_RGB32));
        note.area.navigator = nullptr;
        QVERIFY(!note.area.canInsertFromMimeData(&data));
        // Called in spite of the refusal, to show that the insertion checks the navigator itself.
        note.area.insertFromMimeData(&data);
        QVERIFY(note.note->document->isEmpty());

        // A document that is no note of the project takes no picture, and nothing else either.
        note.area.navigator = &note.project.navigator;
        QTextDocument other;
        note.area.setDocument(&other);
        note.area.insertFromMimeData(&data);
        QVERIFY(other.isEmpty());
        // The other document is destroyed before the area, so the note's own document is put back
        // while both still exist.
        note.area.setDocument(note.note->document.get());
    }
};

VELMAR_TEST(TestNotesTextArea)
#include "tst_notestextarea.moc"
