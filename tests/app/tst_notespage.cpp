/*
 * Exercises the notes editor on its own and then the notes page that shows notes read-only and
 * opens that editor. Both work on the documents model of a NavigatorProject: a test fills the
 * model, passes the navigator to setProject(), drives buttons or slots, and compares the widgets
 * with the model. The text area displays the model's own QTextDocument objects, so several tests
 * check that clearing, filtering or deleting neither damages a note nor leaves a deleted one on
 * display. The last tests run the page inside the whole application window with project files on
 * disk.
 */
#include "windowfixture.h"

#include <velmarApp/commentswidget.h>

#include <notes/commentwidget.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <testSupport/testregistry.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QQuickWindow>
#include <QtTest>

using velmarCore::CommentDocumentsModel;
using velmarCore::DocumentSet;
using velmarCoreGui::CommentWidget;

namespace {

// The model takes ownership of the set through the move, so the set is reached through the model
// afterwards. Title and text are independent, and the note stays editable unless readOnly is
// given.
void addNote(
    CommentDocumentsModel& notes, const QString& title, const QString& text, bool readOnly = false)
{
    auto set = std::make_unique<DocumentSet>();
    set->document->setPlainText(text);
    set->setTitle(title);
    set->readOnly = readOnly;
    notes.addDocumentSet(std::move(set));
}

// A navigator whose notes are the given titles, each with its title as text.
struct Notes
{
    // Owns the model and, through it, the notes. Tests declare Notes before the widget, so the
    // widget is destroyed first and does not outlive the documents it shows.
    velmarCore::NavigatorProject navigator;

    // An empty list, the default, leaves the project without notes.
    explicit Notes(const QStringList& titles = {})
    {
        for (const QString& title : titles)
            addNote(model(), title, title);
    }
    CommentDocumentsModel& model() { return *navigator.getCommentDocumentsModel(); }
    // Borrowed pointer that is valid only as long as the note is in the model. The row counts
    // within the list as it is filtered now, so the same row can mean another note after a search.
    QTextDocument* document(int row) { return model().getDocumentSet(row)->document.get(); }
    // Reads the rows the model offers now, in their order; notes left out by a search are missing
    // here.
    QStringList listedTitles()
    {
        QStringList titles;
        for (int row = 0; row < model().rowCount(); ++row)
            titles << model().getDocumentSet(row)->title();
        return titles;
    }
};

// Builds the expected label with the row counted from 1, so callers add 1 to a model row. The
// title goes in last, because a "%2" inside it would otherwise be taken for a placeholder by the
// next arg() call. It is inserted as given, so a title with markup has to be passed already
// escaped.
QString pageLabel(int row, int count, const QString& boldTitle)
{
    return QStringLiteral("%1 / %2 : <b>%3</b>").arg(row).arg(count).arg(boldTitle);
}

} // namespace

// Tests the editor without page or window; each function creates its own notes and its own
// CommentWidget.
class TestCommentWidget : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and every data row, also after a failed one, so
    // singleton state does not reach the next test.
    void cleanup() { testSupport::resetSingletons(); }

    // Each row lists steps, whether row 0 is selected in the table beforehand, the row expected at
    // the end, and the rows documentActivated has to report. There are three notes, so valid rows
    // are 0 to 2.
    void navigationKeepsTheRowInTheList_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("rowSelected");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("emitted");
        QTest::newRow("next to the last")
            << QStringList {"next", "next"} << false << 2 << QList<int> {1, 2};
        // The third step cannot leave row 2 but is still reported, hence the second 2 in the list.
        QTest::newRow("next on the last stays")
            << QStringList {"next", "next", "next"} << true << 2 << QList<int> {1, 2, 2};
        QTest::newRow("previous on the first stays")
            << QStringList {"previous"} << true << 0 << QList<int> {0};
        // Starting from row 0 the steps lead to 1, 2, back to 1 and then to 0, with one signal for
        // each step.
        QTest::newRow("next, previous, first") << QStringList {"next", "next", "previous", "first"}
                                               << false << 0 << QList<int> {1, 2, 1, 0};
        // Row 5 of three notes is limited to 2, the last one.
        QTest::newRow("a row beyond the list shows the last")
            << QStringList {"show 5"} << true << 2 << QList<int> {2};
        // Going to row 1 first makes the limit visible: -3 has to bring the editor back to 0
        // rather than leave it where it was.
        QTest::newRow("a negative row shows the first")
            << QStringList {"next", "show -3"} << false << 0 << QList<int> {1, 0};
    }
    void navigationKeepsTheRowInTheList()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, rowSelected);
        QFETCH(int, row);
        QFETCH(QList<int>, emitted);
        Notes notes({"Site", "Roof", "Wall"});
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        // Setting the project already shows the first note, without a call to firstDocument().
        QCOMPARE(editor.getCurrentRow(), 0);
        if (rowSelected)
            editor.ui.tableView->selectRow(0);
        // The spy starts after the project and the selection are set, so only signals caused by
        // the steps are compared.
        QSignalSpy activated(&editor, &CommentWidget::documentActivated);

        // Any step that is not one of the three words is read as "show" plus a number: section()
        // takes "5" from "show 5". Text without a number would become row 0, so a misspelt step
        // does not fail by itself.
        for (const QString& step : steps) {
            if (step == QLatin1String("next"))
                editor.nextDocument();
            else if (step == QLatin1String("previous"))
                editor.previousDocument();
            else if (step == QLatin1String("first"))
                editor.firstDocument();
            else
                editor.showDocument(step.section(QLatin1Char(' '), 1).toInt());
        }

        // The first argument of documentActivated is the row.
        QList<int> rows;
        for (const QList<QVariant>& arguments : activated)
            rows << arguments.at(0).toInt();
        QCOMPARE(rows, emitted);
        QCOMPARE(editor.getCurrentRow(), row);
        // The very same document object is compared, not equal text: edits in the text area go
        // straight into the note.
        QCOMPARE(editor.getTextEdit()->document(), notes.document(row));
        QVERIFY(editor.getTextEdit()->isEnabled());
        QCOMPARE(editor.ui.labelPage->text(),
            pageLabel(row + 1, 3, notes.model().getDocumentSet(row)->title()));
        QItemSelectionModel* selection = editor.ui.tableView->selectionModel();
        // The table's current index follows the note shown, whether or not a row was selected.
        QCOMPARE(selection->currentIndex().row(), row);
        const QModelIndexList selected = selection->selectedRows();
        // Navigation moves a selection that exists but does not create one. With row 0 selected,
        // exactly the new row is selected at the end; without it the selection stays empty.
        if (rowSelected) {
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row(), row);
        } else {
            QVERIFY(selected.isEmpty());
        }
    }

    // Switching away and back must not write one note's title or text into another, which could
    // happen because a single text area displays all of them.
    void showingANoteKeepsItsTitleAndText()
    {
        Notes notes({"Site", "Roof"});
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        editor.nextDocument();
        editor.firstDocument();
        QCOMPARE(notes.model().getDocumentSet(0)->title(), QStringLiteral("Site"));
        QCOMPARE(notes.document(0)->toPlainText(), QStringLiteral("Site"));
        // The margin sits on the note's own document; a plain QTextDocument starts with 4.
        QCOMPARE(notes.document(0)->documentMargin(), 20.0);
    }

    void withoutNotesTheEditorIsDisabledAndSilent()
    {
        Notes notes;
        CommentWidget editor;
        // This spy is connected before setProject(), so loading an empty project has to be silent
        // as well.
        QSignalSpy activated(&editor, &CommentWidget::documentActivated);
        editor.setProject(&notes.navigator);
        editor.firstDocument();
        editor.nextDocument();
        editor.previousDocument();
        QCOMPARE(activated.size(), 0);
        // -1 stands for no current note, and the page label falls back to three dots.
        QCOMPARE(editor.getCurrentRow(), -1);
        QVERIFY(!editor.getTextEdit()->isEnabled());
        QCOMPARE(editor.ui.labelPage->text(), QStringLiteral("..."));
    }

    // The label is rich text, so the title has to be escaped before it goes between the bold tags.
    void pageLabelShowsTheTitleInBold_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::newRow("title") << "Site" << pageLabel(1, 3, "Site");
        QTest::newRow("no title") << "" << pageLabel(1, 3, "");
        // The angle brackets arrive as entities and "%2" survives unchanged, which fails if the
        // title is filled in before the note count.
        QTest::newRow("markup stays text")
            << "<i>x</i> %2" << pageLabel(1, 3, "&lt;i&gt;x&lt;/i&gt; %2");
    }
    void pageLabelShowsTheTitleInBold()
    {
        QFETCH(QString, title);
        QFETCH(QString, label);
        Notes notes;
        addNote(notes.model(), title, QStringLiteral("text"));
        // The two further notes only make the count 3, so that the label reads "1 / 3".
        addNote(notes.model(), QStringLiteral("Roof"), QStringLiteral("text"));
        addNote(notes.model(), QStringLiteral("Wall"), QStringLiteral("text"));
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        QCOMPARE(editor.ui.labelPage->text(), label);
    }

    // The lock belongs to the note, not to the editor: moving from a locked note to an open one
    // has to switch every control back.
    void readOnlyNotes()
    {
        Notes notes;
        addNote(notes.model(), QStringLiteral("Locked"), QStringLiteral("a"), true);
        addNote(notes.model(), QStringLiteral("Open"), QStringLiteral("b"));
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        QTextEdit* text = editor.getTextEdit();
        QVERIFY(text->isReadOnly());
        QVERIFY(editor.getFrameLink()->isHidden());
        QVERIFY(!editor.getToolButtonInsert()->isEnabled());
        QVERIFY(!editor.getToolButtonTools()->isEnabled());
        // Links can still be clicked in a locked note, but text can be neither selected nor typed.
        QCOMPARE(
            text->textInteractionFlags(), Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse));
        // The button is checked while the note is locked, whatever its name suggests.
        QVERIFY(editor.getToolButtonSetTextEditEditable()->isChecked());

        editor.nextDocument();
        QVERIFY(!text->isReadOnly());
        QVERIFY(!editor.getFrameLink()->isHidden());
        QVERIFY(editor.getToolButtonInsert()->isEnabled());

        // The click locks the second note: the flag is stored in its document set and the text
        // area follows at once.
        editor.getToolButtonSetTextEditEditable()->click();
        QVERIFY(notes.model().getDocumentSet(1)->readOnly);
        QVERIFY(text->isReadOnly());
    }

    // With no note to hold the flag, the click must not leave the editor locked for the first note
    // that is added later.
    void lockingWithoutANoteLeavesTheEditorEditable()
    {
        Notes notes;
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        editor.getToolButtonSetTextEditEditable()->click();
        QVERIFY(!editor.getTextEdit()->isReadOnly());
        QVERIFY(editor.getToolButtonInsert()->isEnabled());
    }

    void searchNarrowsWhileTypingOnAndStartsAgainOtherwise()
    {
        Notes notes;
        // The texts are empty, so only the titles can match a search.
        for (const char* title : {"Roof", "Rim", "Wall"})
            addNote(notes.model(), QLatin1String(title), QString());
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        QLineEdit* filter = editor.ui.lineEditFilter;

        // Matching ignores case: "r" finds Roof and Rim, while Wall has no r.
        filter->setText(QStringLiteral("r"));
        QCOMPARE(notes.listedTitles(), QStringList({"Roof", "Rim"}));
        filter->setText(QStringLiteral("ro"));
        QCOMPARE(notes.listedTitles(), QStringList({"Roof"}));
        // Row 0 is now counted in the narrowed list, and the editor shows the note in that row.
        QCOMPARE(editor.getTextEdit()->document(), notes.document(0));
        // "w" does not continue "ro": all notes are searched, also those "ro" left out.
        filter->setText(QStringLiteral("w"));
        QCOMPARE(notes.listedTitles(), QStringList({"Wall"}));
        QVERIFY(editor.getTextEdit()->isEnabled());

        // No title contains "wz", so the editor goes into the same state as for a project without
        // notes.
        filter->setText(QStringLiteral("wz"));
        QCOMPARE(notes.model().rowCount(), 0);
        QVERIFY(!editor.getTextEdit()->isEnabled());
        QCOMPARE(editor.getCurrentRow(), -1);

        // There are two spaces between the words. All three notes are listed, also Wall, which
        // contains neither word.
        filter->setText(QStringLiteral("Roof  Rim"));
        QCOMPARE(notes.model().rowCount(), 3);

        // Only Rim is left before the filter is cleared, which is what puts it first in the list
        // below.
        filter->setText(QStringLiteral("rim"));
        editor.ui.pushButtonClearFilter->click();
        QVERIFY(filter->text().isEmpty());
        QCOMPARE(notes.listedTitles().size(), 3);
        // Clearing the filter does not restore the order in which the notes were added: Rim, the
        // one note still listed, stays in front and the others come after it.
        QCOMPARE(notes.listedTitles().first(), QStringLiteral("Rim"));
        QCOMPARE(editor.getTextEdit()->document(), notes.document(0));
        QVERIFY(editor.getTextEdit()->isEnabled());
    }

    // The text area shares its document with the note, so emptying that document in place would
    // erase the note. The area has to end up empty while the note keeps its text.
    void clearingTheEditorKeepsTheNote()
    {
        Notes notes({"Site"});
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        editor.clearEditor();
        QVERIFY(editor.getTextEdit()->toPlainText().isEmpty());
        QVERIFY(!editor.getTextEdit()->isEnabled());
        QCOMPARE(notes.document(0)->toPlainText(), QStringLiteral("Site"));
    }

    void deletedNotesLeaveTheTextArea()
    {
        Notes notes({"Site", "Roof"});
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        editor.nextDocument();
        // A QPointer turns null when its document is deleted, which lets the test prove the
        // deletion further down.
        QPointer<QTextDocument> shown = notes.document(1);

        addNote(notes.model(), QStringLiteral("Wall"), QStringLiteral("w"));
        // Adding a note must not disturb the one being read: document and row stay as they were.
        QCOMPARE(editor.getTextEdit()->document(), shown.data());
        QCOMPARE(editor.getCurrentRow(), 1);

        // Deletes the document that is on display. The text area must have let go of it, or it
        // would be left pointing at freed memory.
        notes.model().clear();
        QVERIFY(shown.isNull());
        QTextEdit* text = editor.getTextEdit();
        // The text area still has a document, an empty one of its own, in place of the deleted
        // one.
        QVERIFY(text->document());
        QVERIFY(text->toPlainText().isEmpty());
        QVERIFY(!text->isEnabled());
        QCOMPARE(editor.getCurrentRow(), -1);
        QCOMPARE(editor.ui.labelPage->text(), QStringLiteral("..."));
        // grab() paints the widget immediately, so drawing after the deletion is covered too.
        text->grab();
    }

    void savingANeverSavedProjectAsksFirst()
    {
        testSupport::ScopedPrompts prompts;
        // The answer is queued before the click because the question comes up while click() is
        // still running.
        prompts.enqueue(int(QMessageBox::Ok));
        Notes notes({"Site"});
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        editor.ui.toolButtonSave->click();
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Save Notes")});
        // This navigator was never opened from a file or saved, so it has no project name to save
        // the notes under.
        QCOMPARE(prompts.askedTexts(),
            QStringList {QStringLiteral("Empty project name. The project must be saved first.")});
    }

    void addingAndRemovingNotes()
    {
        Notes notes({"Site"});
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        // Two separate buttons add a note. The second new note gets a suffix because "newNote" is
        // already taken.
        editor.ui.toolButtonAddDocument->click();
        editor.ui.toolButtonAddDocument_2->click();
        QCOMPARE(notes.listedTitles(),
            QStringList({QStringLiteral("Site"), QStringLiteral("newNote"),
                QStringLiteral("newNote~(2)")}));
        // An added note is shown at once: the second one sits in row 2.
        QCOMPARE(editor.getCurrentRow(), 2);
        QCOMPARE(editor.getTextEdit()->document(), notes.document(2));

        // Removes the top row three times, once for each note. The row has to be made current each
        // time, since the removal before took away the note that was current.
        for (int i = 0; i < 3; ++i) {
            editor.ui.tableView->setCurrentIndex(notes.model().index(0, 0));
            editor.ui.toolButtonRemoveDocument->click();
        }
        QCOMPARE(notes.model().rowCount(), 0);
        QCOMPARE(editor.ui.labelPage->text(), QStringLiteral("..."));
        QVERIFY(!editor.getTextEdit()->isEnabled());
        QVERIFY(editor.getTextEdit()->toPlainText().isEmpty());
        // Painting once more covers the text area after its last document has gone.
        editor.getTextEdit()->grab();
    }

    // Moving acts on the selected row, not on the current one, which the two halves of this test
    // tell apart.
    void movingNeedsASelectedNote()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(int(QMessageBox::Ok));
        Notes notes({"a", "b", "c"});
        CommentWidget editor;
        editor.setProject(&notes.navigator);
        // NoUpdate makes row 2 current without selecting it, so the move button has nothing to
        // work on and asks for a selection.
        editor.ui.tableView->selectionModel()->setCurrentIndex(
            notes.model().index(2, 0), QItemSelectionModel::NoUpdate);
        editor.ui.toolButtonMoveUp->click();
        QCOMPARE(
            prompts.askedTexts(), QStringList {QStringLiteral("Please select at least one item!")});
        QCOMPARE(notes.listedTitles(), QStringList({"a", "b", "c"}));

        // The view's own setCurrentIndex() selects the row as well, unlike the call with NoUpdate
        // above.
        editor.ui.tableView->setCurrentIndex(notes.model().index(2, 0));
        // Up alone moves the cursor (and so the selected row) to b.
        QTest::keyClick(editor.ui.tableView, Qt::Key_Up);
        QCOMPARE(notes.listedTitles(), QStringList({"a", "b", "c"}));
        // With Control the selected note b itself moves up past a.
        QTest::keyClick(editor.ui.tableView, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(notes.listedTitles(), QStringList({"b", "a", "c"}));
        // The selection went along with b to the top row, so the opposite key moves the same note
        // back and restores the order.
        QTest::keyClick(editor.ui.tableView, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(notes.listedTitles(), QStringList({"a", "b", "c"}));
    }
};

// Tests the read-only page, its way into the full editor and back, and its place in the
// application window.
class TestNotesPage : public QObject
{
    Q_OBJECT

private slots:
    // The window's QML pages draw without OpenGL, as in the other window tests.
    void initTestCase() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }
    void cleanup() { testSupport::resetSingletons(); }

    void pagesThroughTheNotes()
    {
        Notes notes({"Site", "Roof", "Wall"});
        CommentsWidget page;
        page.setProject(&notes.navigator);
        // The page is asked for its first note explicitly after the project is set.
        page.showFirstPage();
        QCOMPARE(page.ui.labelPageName->text(), pageLabel(1, 3, "Site"));
        page.nextPage();
        QCOMPARE(page.ui.labelPageName->text(), pageLabel(2, 3, "Roof"));
        page.nextPage();
        // The second call finds the page already on the last note and stays there.
        page.nextPage();
        QCOMPARE(page.ui.labelPageName->text(), pageLabel(3, 3, "Wall"));
        page.previousPage();
        QCOMPARE(page.ui.labelPageName->text(), pageLabel(2, 3, "Roof"));

        // Clearing the page empties only the display; Roof, the note shown last, keeps its text in
        // the model.
        page.clear();
        QCOMPARE(page.ui.labelPageName->text(), QStringLiteral("..."));
        QVERIFY(page.getNotesEditor()->getTextEdit()->toPlainText().isEmpty());
        QCOMPARE(notes.document(1)->toPlainText(), QStringLiteral("Roof"));
    }

    void withoutNotesThePageKeepsItsLabel()
    {
        Notes notes;
        CommentsWidget page;
        page.setProject(&notes.navigator);
        // An empty project must not produce a label such as "1 / 0".
        page.showFirstPage();
        QCOMPARE(page.ui.labelPageName->text(), QStringLiteral("..."));
    }

    // No project is set here: the tools are hidden from construction on, not only once notes are
    // shown.
    void hidesTheEditingTools()
    {
        CommentsWidget page;
        CommentWidget* editor = page.getNotesEditor();
        QVERIFY(editor->getFrameHeader()->isHidden());
        QVERIFY(editor->getFrameLink()->isHidden());
        QVERIFY(editor->ui.frameDocumentList->isHidden());
        QCOMPARE(editor->getTextEdit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // The page opens the full editor on the note shown, unlocked, and comes back to the note
    // the editor showed last, read-only again; changes tell the window that there is
    // something to save.
    void theEditorIsReachedFromThePage()
    {
        Notes notes;
        // Both notes start locked, so the checks below can tell that the full editor unlocks them
        // and the page locks them again.
        addNote(notes.model(), QStringLiteral("Site"), QStringLiteral("Site"), true);
        addNote(notes.model(), QStringLiteral("Roof"), QStringLiteral("Roof"), true);
        CommentsWidget page;
        page.setProject(&notes.navigator);
        page.showFirstPage();
        page.nextPage();
        QSignalSpy edited(&page, &CommentsWidget::notesEdited);
        // One button works both ways: a click opens the editor and the next click closes it.
        QToolButton* edit = page.getEditButton();
        QVERIFY(!edit->isHidden());

        edit->click();
        QVERIFY(page.isEditing());
        CommentWidget* editor = page.getFullEditor();
        QVERIFY(editor);
        // The page was on the second note, and the editor opens on the same one.
        QCOMPARE(editor->getCurrentRow(), 1);
        QVERIFY(!editor->getFrameHeader()->isHidden());
        QVERIFY(!editor->getTextEdit()->isReadOnly());
        QVERIFY(page.ui.frameComments->isHidden());
        QVERIFY(page.ui.framePageNavigation->isHidden());

        // Nothing written: no changes.
        edit->click();
        QVERIFY(!page.isEditing());
        // Unlocking the notes for the editor and locking them again does not count as an edit.
        QCOMPARE(edited.count(), 0);

        page.previousPage();
        edit->click();
        // The page moved back to the first note in between, so the editor has to take over the
        // page's row each time it opens. The pointer from the first opening is still in use, so
        // the editor is not recreated.
        QCOMPARE(editor->getCurrentRow(), 0);
        // Typing at the start puts "new " in front of the text, giving "new Site", which the check
        // with startsWith() relies on.
        editor->getTextEdit()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor->getTextEdit(), QStringLiteral("new "));
        // Leaving the edited note and coming back must neither lose the text nor the knowledge
        // that something changed.
        editor->nextDocument();
        editor->previousDocument();
        edit->click();
        // One signal covers the whole visit to the editor, not one for each key typed.
        QCOMPARE(edited.count(), 1);
        QVERIFY(!page.ui.frameComments->isHidden());
        QVERIFY(!page.ui.framePageNavigation->isHidden());
        QCOMPARE(page.ui.labelPageName->text(), pageLabel(1, 2, "Site"));
        QTextEdit* shown = page.getNotesEditor()->getTextEdit();
        QVERIFY(shown->toPlainText().startsWith(QStringLiteral("new ")));
        QVERIFY(shown->isReadOnly());
        // The interaction flags are checked besides isReadOnly(), since they decide whether the
        // text accepts typing.
        QVERIFY(!(shown->textInteractionFlags() & Qt::TextEditable));
        QVERIFY(page.getNotesEditor()->getFrameLink()->isHidden());
    }

    // A project without notes: the editor adds the first one.
    void theFirstNoteIsWrittenInTheEditor()
    {
        Notes notes;
        CommentsWidget page;
        page.setProject(&notes.navigator);
        page.showFirstPage();
        QSignalSpy edited(&page, &CommentsWidget::notesEdited);
        page.openEditor();
        // The slot is called by name through the meta-object; invokeMethod() returns false if no
        // such slot exists, so renaming it fails the test here.
        QVERIFY(QMetaObject::invokeMethod(page.getFullEditor(), "addCommentDocument"));
        QCOMPARE(notes.model().rowCount(), 1);
        page.closeEditor();
        // Adding a note counts as a change even though nothing was typed.
        QCOMPARE(edited.count(), 1);
        QVERIFY(page.getNotesEditor()->getTextEdit()->isEnabled());
        // Only the start of the label is compared, so the title given to a new note is left open
        // here.
        QVERIFY(page.ui.labelPageName->text().startsWith(QStringLiteral("1 / 1")));
    }

    // The notes list beside the editor, in the side panel of a full-screen window: the search
    // field shows its whole placeholder, its clear button stands beside it, and the title shows
    // whole or not at all.
    void notesListHeaderFitsTheSidePanel()
    {
        // The font the program has on an X server without a desktop's settings.
        const QFont kept = QApplication::font();
        // Set before the window is built, so that its widgets take their sizes from this font.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        // The guard restores the font on every way out, including the early return of a failed
        // QVERIFY. It is declared before the fixture, so the window is destroyed first and the
        // font changes back afterwards.
        const auto restore = qScopeGuard([&kept] { QApplication::setFont(kept); });
        windowTests::WindowFixture fixture;
        velmarZenta& window = fixture.window;
        window.show();
        // Sizes and positions are compared below, so the window has to be on screen and laid out
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(1920, 1080);
        fixture.openFromStartPage(
            windowTests::writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        window.transform_State2ToNotes();
        windowTests::settle();
        CommentsWidget* page = window.notesPanel;
        page->openEditor();
        CommentWidget* editor = page->getFullEditor();
        QVERIFY(editor);
        // The note list may start collapsed; its header has a meaningful geometry only once it is
        // open.
        if (editor->ui.frameDocumentList->isHidden())
            editor->ui.toolButtonCollapse->click();
        windowTests::settle();
        QWidget* header = editor->ui.frameSchemaHeader;
        QVERIFY(header->isVisible());
        // Brings widgets with different parents into the header's coordinates, so that their
        // rectangles can be compared with each other.
        const auto inHeader = [header](QWidget* widget) {
            return QRect(widget->mapTo(header, QPoint(0, 0)), widget->size());
        };
        QLineEdit* field = editor->ui.lineEditFilter;
        const QRect fieldRect = inHeader(field);
        const QRect clearRect = inHeader(editor->ui.pushButtonClearFilter);
        // On failure the message gives the field's position and width and where the button starts,
        // which tells an overlap from a wrapped layout.
        QVERIFY2(!fieldRect.intersects(clearRect),
            qPrintable(QStringLiteral("field %1,%2 %3 wide, clear button at %4")
                           .arg(fieldRect.x())
                           .arg(fieldRect.y())
                           .arg(fieldRect.width())
                           .arg(clearRect.x())));
        QVERIFY(header->rect().contains(fieldRect));
        QVERIFY(header->rect().contains(clearRect));
        QStyleOptionFrame frame;
        frame.initFrom(field);
        // initFrom() fills in only the general widget state, so the frame width is set by hand;
        // the style subtracts it when it computes the contents rectangle.
        frame.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        // Width left for text inside the field: the style's contents rectangle less 2 pixels on
        // each side and the field's own text margins. A contents width of 200 without text margins
        // leaves 196.
        const int textWidth
            = field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field).width()
            - 2 * 2 - field->textMargins().left() - field->textMargins().right();
        // A placeholder exactly as wide as the space still passes; one pixel more would be cut
        // off.
        QVERIFY2(field->fontMetrics().horizontalAdvance(field->placeholderText()) <= textWidth,
            qPrintable(QStringLiteral("%1 of %2").arg(
                field->fontMetrics().horizontalAdvance(field->placeholderText())).arg(textWidth)));
        QLabel* title = editor->ui.labelHeader;
        // A title narrower than its size hint would be cut off, so it must be either hidden or at
        // least that wide.
        QVERIFY(title->isHidden() || title->width() >= title->sizeHint().width());
        QVERIFY(!title->isVisible() || header->rect().contains(inHeader(title)));
    }

    // The columns give the note texts, the page label, whether the paging bar is shown and whether
    // opening locks the notes.
    void openingAProjectShowsItsFirstNote_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("locked");
        QTest::newRow("three notes")
            << QStringList {"a", "b", "c"} << pageLabel(1, 3, "N1") << true << true;
        // With a single note there is nothing to page through, so the bar is hidden, but the note
        // is still locked.
        QTest::newRow("one note") << QStringList {"a"} << pageLabel(1, 1, "N1") << false << true;
        // The editor still follows the opening; the window leaves the notes as they are.
        QTest::newRow("only empty notes")
            << QStringList {"", " "} << pageLabel(1, 2, "N1") << true << false;
    }
    void openingAProjectShowsItsFirstNote()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, label);
        QFETCH(bool, navigation);
        QFETCH(bool, locked);
        windowTests::WindowFixture fixture;
        const QString path
            = windowTests::writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        {
            // A separate navigator writes the notes file and is gone before the window opens the
            // project, so the notes can only arrive from disk.
            velmarCore::NavigatorProject writer;
            for (int i = 0; i < texts.size(); ++i)
                addNote(*writer.getCommentDocumentsModel(), QStringLiteral("N%1").arg(i + 1),
                    texts.at(i));
            // The notes file has the project's base name and lies beside it: A.cdoc next to A.pfs.
            QVERIFY(writer.writeNotesData(fixture.projects.filePath(QStringLiteral("A.cdoc"))));
        }
        velmarZenta& window = fixture.window;
        CommentsWidget* page = window.notesPanel;

        fixture.openFromStartPage(path);
        CommentDocumentsModel& notes = *window.getNavigator().getCommentDocumentsModel();
        QCOMPARE(notes.itemCount(), texts.size());
        QCOMPARE(page->ui.labelPageName->text(), label);
        // A negated isHidden() is used because the page need not be on screen yet; isVisible()
        // would also depend on its parents.
        QCOMPARE(!page->ui.framePageNavigation->isHidden(), navigation);
        QCOMPARE(notes.getDocumentSet(0)->readOnly, locked);
        // Checks the last note as well as the first, so that locking only the note on display is
        // not enough.
        QCOMPARE(notes.getDocumentSet(notes.itemCount() - 1)->readOnly, locked);
        QCOMPARE(page->getNotesEditor()->getTextEdit()->toPlainText(), texts.first());
        // The page only shows notes, locked or not; they are written in the editor.
        QVERIFY(page->getNotesEditor()->getTextEdit()->isReadOnly());

        window.transform_State2ToNotes();
        // The cast gives both arguments the same type, which QCOMPARE requires.
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(page));

        // Closing the project removes the notes while the page is showing one, so the page has to
        // fall back to its empty state.
        window.getNavigator().closeProject(false);
        QCOMPARE(page->ui.labelPageName->text(), QStringLiteral("..."));
        QVERIFY(page->getNotesEditor()->getTextEdit()->toPlainText().isEmpty());
        QVERIFY(!page->getNotesEditor()->getTextEdit()->isEnabled());
    }
};

// Both test classes are declared in this source file, so the moc output is included at its end to
// supply their meta-objects.
VELMAR_TEST(TestCommentWidget)
VELMAR_TEST(TestNotesPage)
#include "tst_notespage.moc"
