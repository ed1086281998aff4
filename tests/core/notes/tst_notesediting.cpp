/*
 * Runs the notes editor and its free formatting functions on small documents and checks the
 * resulting HTML, character formats and stored pictures. The formatting tests drive a bare text
 * edit, while the others build a local project with one note, select text by position, call a slot
 * by name and read the format back from the note's document. Slots that open a dialog take their
 * answer from a queue, which has to be filled before the slot is called. Project, notes and editor
 * live as long as one test function, and shared singletons are reset after it.
 */
#include <notes/commentwidget.h>
#include <textediting/texteditpanels.h>
#include <textediting/textformat.h>
#include <viewpoints/commentdocumentsmodel.h>

#include "../viewpoints/viewpointfixture.h"

#include <basic/platform.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTextBlock>
#include <QToolButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTextList>
#include <QtTest>

using velmarCore::DocumentSet;
using velmarCoreGui::CommentWidget;

namespace {

// The character format at the position (of the character after it).
QTextCharFormat formatAt(QTextDocument* document, int position)
{
    // A cursor reports the format of the character before it, so the cursor goes one step past the
    // wanted character: position 0 is read with the cursor at 1. The position must therefore be
    // smaller than the length of the text.
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The pictures of the document, in document order, as "name WxH".
QStringList pictures(QTextDocument* document)
{
    // Walks block by block and fragment by fragment, as a picture is a single character whose
    // format carries its name and size. A fragment spans text of one format, so neighbouring
    // pictures with identical formats would be listed once.
    QStringList found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                // Sizes are cut to whole numbers, and a picture without a width or height shows as
                // 0.
                found << QStringLiteral("%1 %2x%3")
                             .arg(image.name())
                             .arg(int(image.width()))
                             .arg(int(image.height()));
            }
        }
    }
    return found;
}

// An editor on a project with one note of the HTML, shown.
struct Editor
{
    // Declared before the editor so that it is destroyed after it: the editor holds a pointer to
    // this project's navigator.
    testSupport::ViewpointFixture project;
    CommentWidget editor;

    explicit Editor(const QString& html)
    {
        // The note is filled first and then moved into the model, which owns it from there on. The
        // project is handed to the editor last, so the note already exists when the editor looks
        // for it.
        auto set = std::make_unique<DocumentSet>();
        set->document->setHtml(html);
        set->setTitle(QStringLiteral("Site"));
        project.navigator.getCommentDocumentsModel()->addDocumentSet(std::move(set));
        editor.setProject(&project.navigator);
    }
    // Reads row 0 afresh on each call and dereferences it, so it must not be used once the project
    // is closed and its notes are gone.
    DocumentSet& note() { return *project.navigator.getCommentDocumentsModel()->getDocumentSet(0); }
    QTextEdit* text() { return editor.getTextEdit(); }
    // The start becomes the anchor and the end the cursor position; equal values give a plain
    // cursor without a selection. The text edit hands out a copy of its cursor, so the change
    // takes effect only when it is set back.
    void select(int start, int end)
    {
        QTextCursor cursor = text()->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text()->setTextCursor(cursor);
    }
    // Calls by name, so slots that are not public can be reached. It fails the test when no slot
    // of that name takes zero arguments, but the check leaves this helper only: the calling test
    // runs on.
    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(&editor, slot)); }
};

} // namespace

// The formatting functions and the editing slots of the notes editor.
class TestNotesEditing : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, when the local editors are
    // already destroyed.
    void cleanup() { testSupport::resetSingletons(); }

    // Each action on "alpha beta" with the cursor (or selection) given; the HTML export must
    // (or must not) hold the fragment.
    void formatting_data()
    {
        // Positions count into "alpha beta", where "alpha" covers 0 to 4 and "beta" 6 to 9. An
        // action is a word, followed by a number where the function takes one.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<bool>("present");
        // Position 8 lies inside "beta" with nothing selected, so the whole word has to turn bold
        // while "alpha " stays outside the span.
        QTest::newRow("bold word under cursor")
            << 8 << 8 << "bold"
            << "alpha <span style=\" font-weight:600;\">beta" << true;
        // A selection is taken literally: 0 to 3 splits the word, and "ha" must follow after the
        // span has closed.
        QTest::newRow("italic selection")
            << 0 << 3 << "italic"
            << "<span style=\" font-style:italic;\">alp</span>ha" << true;
        QTest::newRow("underline")
            << 1 << 1 << "underline"
            << "<span style=\" text-decoration: underline;\">alpha</span> beta" << true;
        QTest::newRow("point size") << 0 << 5 << "size 14"
                                    << "font-size:14pt;\">alpha</span>" << true;
        // Plain text exports without any span, so the absence of one shows that size 0 left the
        // format alone.
        QTest::newRow("point size 0 changes nothing") << 0 << 5 << "size 0"
                                                      << "<span" << false;
        QTest::newRow("family") << 0 << 5 << "family"
                                << "font-family:'Courier';\">alpha" << true;
        // Qt writes a type attribute for circle and square lists but none for a disc, so "<ul"
        // directly followed by "style" matches the disc alone.
        QTest::newRow("style 9 is disc") << 2 << 2 << "list 9"
                                         << "<ul style" << true;
        QTest::newRow("roman upper") << 2 << 2 << "list 8"
                                     << "<ol type=\"I\"" << true;
        // Style 0 takes text out of a list; where there is no list it must not create one.
        QTest::newRow("standard outside a list") << 2 << 2 << "list 0"
                                                 << "<ul" << false;
    }

    void formatting()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, action);
        QFETCH(QString, fragment);
        QFETCH(bool, present);
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("alpha beta"));
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        // "size 14" splits into "size" and "14", while "bold" stays one word. The second word is
        // read only in the last two branches, and the final one takes whatever is left, so a
        // misspelt action without a number would fail there.
        const QStringList words = action.split(QLatin1Char(' '));
        if (action == QLatin1String("bold"))
            velmarCoreGui::setTextBold(&edit, true);
        else if (action == QLatin1String("italic"))
            velmarCoreGui::setTextItalic(&edit, true);
        else if (action == QLatin1String("underline"))
            velmarCoreGui::setTextUnderline(&edit, true);
        else if (action == QLatin1String("family"))
            velmarCoreGui::setTextFamily(&edit, QStringLiteral("Courier"));
        else if (words.first() == QLatin1String("size"))
            velmarCoreGui::setTextPointSize(&edit, words.at(1).toDouble());
        else
            velmarCoreGui::setTextListStyle(&edit, words.at(1).toInt());
        // Comparing the search result with the expected flag covers both kinds of row; a failure
        // prints the whole HTML.
        QVERIFY2(edit.toHtml().contains(fragment) == present, qPrintable(edit.toHtml()));
    }

    void boldGoesOnWithTheTyping()
    {
        // With the cursor at the end of "alpha" and no selection, bold has to reach two places:
        // the word before the cursor, read at index 0, and the format for text typed next, read at
        // index 5 where the X lands.
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("alpha"));
        edit.moveCursor(QTextCursor::End);
        velmarCoreGui::setTextBold(&edit, true);
        edit.insertPlainText(QStringLiteral("X"));
        QVERIFY(formatAt(edit.document(), 5).fontWeight() == QFont::Bold);
        QVERIFY(formatAt(edit.document(), 0).fontWeight() == QFont::Bold);
    }

    void listStyleInAListKeepsItsIndent()
    {
        // Style 4 starts a list at indent 1. Changing to style 3 must restyle the list in place,
        // as a nested list would report indent 2. The list is fetched again after the change, so
        // the test does not rely on the old pointer. Style 0 ends the list.
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("one"));
        velmarCoreGui::setTextListStyle(&edit, 4);
        QTextList* list = edit.textCursor().currentList();
        QVERIFY(list);
        QCOMPARE(list->format().indent(), 1);
        velmarCoreGui::setTextListStyle(&edit, 3);
        list = edit.textCursor().currentList();
        QCOMPARE(list->format().indent(), 1);
        QCOMPARE(list->format().style(), QTextListFormat::ListSquare);
        velmarCoreGui::setTextListStyle(&edit, 0);
        QVERIFY(!edit.textCursor().currentList());
    }

    void cancelledColourChangesNothing()
    {
        // No answer is queued, so both choosers come back with an invalid colour, which is how a
        // caller recognises a cancelled choice. Comparing the complete HTML also catches a format
        // that was set and looks the same.
        testSupport::ScopedPrompts prompts;
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("alpha"));
        const QString before = edit.toHtml();
        QVERIFY(!velmarCoreGui::chooseTextColor(&edit, nullptr).isValid());
        QVERIFY(!velmarCoreGui::chooseTextBackgroundColor(&edit, nullptr).isValid());
        QCOMPARE(edit.toHtml(), before);
    }

    void linkToolTips()
    {
        // One-letter links with single spaces between them put the links at positions 0, 2, 4 and
        // 6. The part before the semicolon picks the label and the rest goes into the brackets,
        // even when it is empty; an address without such a prefix is shown as it stands. No slot
        // is called here, so the tips must be in place once the editor has the project.
        Editor editor(QStringLiteral("<a href=\"vp;Site A\">v</a> <a href=\"cs;Red\">c</a> "
                                     "<a href=\"vp;\">e</a> <a href=\"docs/plan.pdf\">f</a>"));
        QTextDocument* document = editor.text()->document();
        QCOMPARE(formatAt(document, 0).toolTip(), QStringLiteral("Viewpoint [Site A]"));
        QCOMPARE(formatAt(document, 2).toolTip(), QStringLiteral("Color Schema [Red]"));
        QCOMPARE(formatAt(document, 4).toolTip(), QStringLiteral("Viewpoint []"));
        QCOMPARE(formatAt(document, 6).toolTip(), QStringLiteral("docs/plan.pdf"));
    }

    void typedLinksAndBlankLines()
    {
        // The selection covers exactly the linked word, whose old address must be replaced. Index
        // 1 is read because it lies well inside the word.
        Editor editor(QStringLiteral("<a href=\"old\">word</a> rest"));
        editor.select(0, 4);
        editor.editor.ui.lineEditAnchor->setText(QStringLiteral("cs;Red"));
        editor.invoke("addAnchor");
        QCOMPARE(formatAt(editor.text()->document(), 1).anchorHref(), QStringLiteral("cs;Red"));
        QVERIFY(formatAt(editor.text()->document(), 1).fontUnderline());

        // The word is selected again so that the second step does not depend on the selection the
        // first one left. A line of spaces counts as no address, and removing a link means
        // clearing all four of its marks: anchor flag, address, tip and underline.
        editor.select(0, 4);
        editor.editor.ui.lineEditAnchor->setText(QStringLiteral("   "));
        editor.invoke("addAnchor");
        const QTextCharFormat unlinked = formatAt(editor.text()->document(), 1);
        QVERIFY(!unlinked.isAnchor());
        QVERIFY(unlinked.anchorHref().isEmpty());
        QVERIFY(unlinked.toolTip().isEmpty());
        QVERIFY(!unlinked.fontUnderline());
    }

    void linkToAFileBelowTheProjectIsRelative()
    {
        // The queued path answers the file dialog that the slot opens. The file itself is not
        // created, so the link is built from the path alone: the project folder and the slash
        // after it are cut off, leaving "docs/plan.pdf".
        testSupport::ScopedPrompts prompts;
        Editor editor(QStringLiteral("plan"));
        const QString directory = editor.project.navigator.getProjectDirectory();
        prompts.enqueue(directory + QStringLiteral("/docs/plan.pdf"));
        editor.select(0, 4);
        editor.invoke("onChooseLinkToFileClicked");
        QCOMPARE(
            formatAt(editor.text()->document(), 1).anchorHref(), QStringLiteral("docs/plan.pdf"));
    }

    // Targets relative to the project folder keep their leading "/", others are file
    // addresses; the list is sorted and previews are at most 200 wide.
    void documentListLinksTheChosenFiles()
    {
        testSupport::ScopedPrompts prompts;
        Editor editor(QStringLiteral("x"));
        const QString directory = editor.project.navigator.getProjectDirectory();
        testSupport::TempFolder elsewhere;
        // Creates an empty file along with its missing folders, since opening a file for writing
        // does not make them.
        const auto file = [](const QString& path) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            out.open(QIODevice::WriteOnly);
        };
        file(directory + QStringLiteral("/docs/b.pdf"));
        file(directory + QStringLiteral("/docs/a.pdf"));
        file(elsewhere.filePath(QStringLiteral("c.pdf")));
        // The preview lies beside b.pdf under the same base name. Its 1000 by 500 pixels have to
        // be shown 200 wide; a.pdf and c.pdf have none.
        QImage preview(1000, 500, QImage::Format_RGB32);
        preview.fill(Qt::gray);
        QVERIFY(preview.save(directory + QStringLiteral("/docs/b.png")));
        // The files are answered in the order b, c, a, so the order a, b, c in the note can only
        // come from sorting.
        prompts.enqueue(QStringList(
            {directory + QStringLiteral("/docs/b.pdf"), elsewhere.filePath(QStringLiteral("c.pdf")),
                directory + QStringLiteral("/docs/a.pdf")}));
        editor.invoke("insertDocumentList");
        const QString html = editor.text()->toHtml();
        // A missing link gives -1, so the single chained comparison below checks that all three
        // links exist and that they stand in order.
        const int a = html.indexOf(QStringLiteral("href=\"/docs/a.pdf\""));
        const int b = html.indexOf(QStringLiteral("href=\"/docs/b.pdf\""));
        const int c = html.indexOf(
            QStringLiteral("href=\"%1\"")
                .arg(QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("c.pdf"))).toString()));
        QVERIFY(a >= 0 && b > a && c > b);
        QVERIFY(html.contains(QStringLiteral("width=\"200\"")));
        // Three files are linked but two names appear as text, because b.pdf is represented by its
        // picture.
        QCOMPARE(editor.text()->toPlainText().count(QStringLiteral(".pdf")), 2);
    }

    void userAndDateStampTakesNoFormat()
    {
        // The cursor stands right after the bold word, where inserted text would normally inherit
        // bold. The stamp starts at position 4, so index 6 is its third character.
        Editor editor(QStringLiteral("<b>bold</b>"));
        editor.select(4, 4);
        editor.invoke("insertUserAndDate");
        const QTextCharFormat stamp = formatAt(editor.text()->document(), 6);
        QVERIFY(stamp.fontWeight() != QFont::Bold);
        QVERIFY(editor.text()->toPlainText().startsWith(
            QStringLiteral("bold") + basic::currentUserName()));
    }

    // The tool panels pop up over the page and belong to it: a choice closes the insert
    // panel, and none outlives the page as a window of its own.
    void toolPanelsBelongToTheEditor()
    {
        Editor editor(QStringLiteral("x"));
        editor.editor.show();
        // The panel is opened through the slot, and the button is then clicked with real mouse
        // events, so the closing of the panel is tested along with the insertion.
        QVERIFY(QMetaObject::invokeMethod(&editor.editor, "showInsertTools"));
        velmarCoreGui::TextEditInsertWidget* panel = editor.editor.getInsertWidget();
        QCOMPARE(panel->parentWidget(), &editor.editor);
        QCOMPARE(panel->windowType(), Qt::Popup);
        QVERIFY(panel->isVisible());
        QVERIFY(panel->windowTitle() != QLatin1String("Form"));
        editor.select(1, 1);
        QTest::mouseClick(panel->getToolButtonSetUserAndDate(), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(editor.editor.getToolButtonInsert()->toolTip(), QStringLiteral("Insert"));
        // A popup counts as a top-level widget even when it has a parent, so the loop accepts the
        // editor itself, its own panels and anything hidden.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(top == &editor.editor || top->parentWidget() == &editor.editor
                || !top->isVisible());
    }

    void insertedViewpointLinksToIt()
    {
        // The picture goes in at the cursor, which is at position 0. Its 400 by 300 preview is
        // shown as 100 by 75; its file name comes from the id "v1", while the link uses the name
        // "Site A".
        Editor editor(QStringLiteral("x"));
        xqtgl::xQGLView* viewpoint
            = editor.project.add(QStringLiteral("Site A"), QStringLiteral("v1"));
        viewpoint->setLargeThumbnail(QPixmap::fromImage(QImage(400, 300, QImage::Format_RGB32)));
        editor.editor.insertViewpoint(viewpoint);
        QTextDocument* document = editor.text()->document();
        QCOMPARE(pictures(document), QStringList {QStringLiteral("viewpoint-v1.png 100x75")});
        QCOMPARE(formatAt(document, 0).anchorHref(), QStringLiteral("vp;Site A"));
        QCOMPARE(formatAt(document, 0).toolTip(), QStringLiteral("Viewpoint [Site A]"));
        // The character after the picture must be free of the link, or text typed there would
        // become part of it.
        QVERIFY(!formatAt(document, 1).isAnchor());
        QVERIFY(!QImage::fromData(editor.note().images.value(QStringLiteral("viewpoint-v1.png")))
                     .isNull());
    }

    void insertedPicturesAreAtMost500Wide_data()
    {
        // 1000 by 400 is halved to 500 by 200. A width of exactly 500 is still within the limit
        // and keeps its size.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("shown");
        QTest::newRow("wide") << QSize(1000, 400) << "500x200";
        QTest::newRow("narrow") << QSize(500, 400) << "500x400";
    }

    void insertedPicturesAreAtMost500Wide()
    {
        QFETCH(QSize, size);
        QFETCH(QString, shown);
        testSupport::ScopedPrompts prompts;
        Editor editor(QStringLiteral("x"));
        const QString file = editor.project.folder.filePath(QStringLiteral("picture.png"));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file));
        prompts.enqueue(file);
        editor.invoke("insertImage");
        const QStringList inserted = pictures(editor.text()->document());
        QCOMPARE(inserted.size(), 1);
        // The picture gets a generated name beginning with "image-" and not the name of the chosen
        // file. Only prefix and ending are compared, which leaves the middle open.
        QVERIFY(inserted.first().startsWith(QLatin1String("image-")));
        QVERIFY(inserted.first().endsWith(QStringLiteral(".png ") + shown));
        QCOMPARE(editor.note().images.size(), 1);
    }

    // Closing the project deletes its notes; the editing slots then work on the editor's own
    // empty document, never on the deleted note.
    void afterClosingTheSlotsTouchNoDeletedNote()
    {
        Editor editor(
            QStringLiteral("<p>note <img src=\"a.png\" width=\"30\" height=\"20\"/></p>"));
        // The guarded pointer turns null when its document is destroyed, which proves that the
        // note is gone before the slots are tried.
        QPointer<QTextDocument> shown = editor.text()->document();
        editor.project.navigator.closeProject(false);
        QVERIFY(shown.isNull());
        QVERIFY(!editor.text()->isEnabled());
        QVERIFY(editor.text()->toPlainText().isEmpty());
        for (const char* slot :
            {"textBold", "textItalic", "setTooltips", "insertUserAndDate", "setImageSizeToOriginal",
                "increaseImageSize", "addAnchor", "cursorPositionChanged"})
            editor.invoke(slot);
        // The viewpoint is added after closing, so the call gets a valid viewpoint but has no note
        // to put it in.
        editor.editor.insertViewpoint(editor.project.add(QStringLiteral("Site")));
        QCOMPARE(editor.editor.getCurrentRow(), -1);
    }

    void pictureWidthKeepsTheAspect_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("shown");
        // The new height is the old one times new width over old width: 200 * 150 / 300 = 100.
        QTest::newRow("halved") << 150 << "width=\"300\" height=\"200\""
                                << "a.png 150x100";
        QTest::newRow("below 10") << 9 << "width=\"300\" height=\"200\""
                                  << "a.png 300x200";
        // The width of 30 would be accepted, but the height would become 20 * 30 / 300 = 2. Either
        // side below 10 leaves the picture as it was.
        QTest::newRow("height below 10") << 30 << "width=\"300\" height=\"20\""
                                         << "a.png 300x20";
    }

    void pictureWidthKeepsTheAspect()
    {
        QFETCH(int, width);
        QFETCH(QString, picture);
        QFETCH(QString, shown);
        Editor editor(QStringLiteral("<img src=\"a.png\" %1/>").arg(picture));
        // The cursor is placed just before the picture without selecting it; the slot has to find
        // the picture from there.
        editor.select(0, 0);
        QVERIFY(QMetaObject::invokeMethod(&editor.editor, "changeImageWidth", Q_ARG(int, width)));
        QCOMPARE(pictures(editor.text()->document()), QStringList {shown});
    }
};

// The test class is declared in a source file, so the meta-object code generated for it has to be
// included at the end, after the class is complete.
VELMAR_TEST(TestNotesEditing)
#include "tst_notesediting.moc"
