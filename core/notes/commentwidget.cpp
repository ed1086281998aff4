/*
 * Runs the notes page: a table of notes beside a rich text editor, with popup panels for
 * inserting, tools, printing and export. The notes live in the project's CommentDocumentsModel,
 * and the editor works directly on the QTextDocument of one note, so typing changes the model's
 * data without a copy. showDocument() is the central step that list clicks, paging, search and
 * removal lead to; it brings editor, page label, lock state and currentRow in line. Around a model
 * reset the editor switches to emptyDocument and afterwards takes its note back.
 */
#include "commentwidget.h"

#include "textedit.h"

#include <textediting/texteditpanels.h>

#include <navigator/navigatorproject.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <basicGui/printwidget.h>
#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QKeyEvent>
#include <QPrinter>
#include <QSpinBox>

#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace velmarCoreGui {

namespace {

const char* const lockedIcon = ":/misc/Resources/misc/lock_32x32.png";
const char* const unlockedIcon = ":/misc/Resources/misc/lock_open_32x32.png";
const char* const listHiddenIcon = ":/navigation/Resources/navigation/hamburger-Menu_32x32.png";
const char* const listShownIcon = ":/navigation/Resources/navigation/hamburger-Menu_32x32_play.png";

} // namespace

// setupUi() has to come first, as the code below wires and fills the widgets it creates. The
// popups and the editor are likewise created before anything is connected to them.
CommentWidget::CommentWidget(QWidget* parent)
    : QWidget(parent)
    , defaultStyleSheet(QStringLiteral("a {color: black; }"))
    , exportWidget(std::make_unique<ExportNotesWidget>(this, Qt::Popup))
    , emptyDocument(new QTextDocument(this))
{
    ui.setupUi(this);

    connect(exportWidget->getToolButtonExportHTML(), &QToolButton::clicked, this,
        &CommentWidget::exportDocuments);
    connect(exportWidget->getToolButtonExportArchive(), &QToolButton::clicked, this,
        qOverload<>(&CommentWidget::exportNotesArchive));
    connect(exportWidget->getToolButtonSendArchive(), &QToolButton::clicked, this,
        &CommentWidget::sendNotesArchive);
    connect(ui.toolButtonExport, &QToolButton::clicked, this, &CommentWidget::onShowExportWidget);
    exportWidget->hide();

    toolsWidget = std::make_unique<TextEditToolsWidget>(this, Qt::Popup);
    toolsWidget->hide();
    printWidget = std::make_unique<basicGui::PrintWidget>(this, Qt::Popup);
    printWidget->hide();
    connect(printWidget.get(), qOverload<QPrinter*>(&basicGui::PrintWidget::printDocument), this,
        &CommentWidget::printPreview);
    // The tool panels pop up over their buttons and belong to this page: a click elsewhere, a
    // choice or the page's end closes them.
    insertWidget = std::make_unique<TextEditInsertWidget>(this, Qt::Popup);
    insertWidget->setWindowTitle(tr("Insert"));
    insertWidget->hide();

    textEdit = new TextEdit(ui.frameCentralView);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    // Links only raise anchorClicked; what a click does is the editor's decision.
    textEdit->setOpenLinks(false);
    // Stays disabled until showDocument() finds a note to edit.
    textEdit->setEnabled(false);
    textEdit->setStyleSheet(QStringLiteral("QFrame { border: none; }"));
    textEdit->viewport()->setAcceptDrops(true);
    textEdit->setUndoRedoEnabled(true);
    textEdit->setDocument(emptyDocument);
    ui.centralLayout->addWidget(textEdit, 0, 0);

    createActions();
    setUpTools();
    connect(textEdit, &QTextEdit::currentCharFormatChanged, this,
        &CommentWidget::currentCharFormatChanged);
    connect(
        textEdit, &QTextEdit::cursorPositionChanged, this, &CommentWidget::cursorPositionChanged);
    connect(textEdit, &QTextBrowser::anchorClicked, this, &CommentWidget::slotAnchorClicked);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
        &CommentWidget::clipboardDataChanged);
    connect(insertWidget->getToolButtonInsertImage(), &QToolButton::clicked, this,
        &CommentWidget::insertImage);
    connect(insertWidget->getToolButtonSetUserAndDate(), &QToolButton::clicked, this,
        &CommentWidget::insertUserAndDate);
    connect(insertWidget->getToolButtonInsertNewViewpoint(), &QToolButton::clicked, this,
        &CommentWidget::insertNewViewpoint);
    connect(insertWidget->getToolButtonInsertDocumentList(), &QToolButton::clicked, this,
        &CommentWidget::insertDocumentList);
    // Connected after the actions above, so the chosen insertion runs first and the panel closes
    // afterwards.
    for (QToolButton* choice : {insertWidget->getToolButtonInsertImage(),
             insertWidget->getToolButtonSetUserAndDate(),
             insertWidget->getToolButtonInsertNewViewpoint(),
             insertWidget->getToolButtonInsertDocumentList()})
        connect(choice, &QToolButton::clicked, insertWidget.get(), &QWidget::hide);
    connect(toolsWidget->getSpinBoxImageW(), qOverload<int>(&QSpinBox::valueChanged), this,
        &CommentWidget::changeImageWidth);
    connect(toolsWidget->getToolButtonImageOriginalSize(), &QToolButton::clicked, this,
        &CommentWidget::setImageSizeToOriginal);

    // Picks the overload without arguments, which shows the new note. The one taking HTML returns
    // the note and leaves the editor alone.
    connect(ui.toolButtonAddDocument, &QToolButton::clicked, this,
        qOverload<>(&CommentWidget::addCommentDocument));
    connect(ui.toolButtonAddDocument_2, &QToolButton::clicked, this,
        qOverload<>(&CommentWidget::addCommentDocument));
    connect(ui.toolButtonRemoveDocument, &QToolButton::clicked, this,
        &CommentWidget::removeCommentDocument);
    connect(ui.toolButtonMoveUp, &QToolButton::clicked, this, &CommentWidget::moveCurrentUp);
    connect(ui.toolButtonMoveDown, &QToolButton::clicked, this, &CommentWidget::moveCurrentDown);
    connect(ui.toolButtonImport, &QToolButton::clicked, this, &CommentWidget::importDocuments);
    connect(ui.toolButtonInsert, &QToolButton::clicked, this, &CommentWidget::showInsertTools);
    connect(ui.toolButtonTools, &QToolButton::clicked, this, &CommentWidget::showTools);
    connect(ui.toolButtonPrint, &QToolButton::clicked, this, &CommentWidget::showPrintTools);
    connect(ui.toolButtonChooseFile, &QToolButton::clicked, this,
        &CommentWidget::onChooseLinkToFileClicked);
    connect(ui.lineEditAnchor, &QLineEdit::returnPressed, this, &CommentWidget::addAnchor);
    connect(ui.toolButtonSetAnchor, &QToolButton::clicked, this, &CommentWidget::addAnchor);
    connect(ui.toolButtonRemoveAnchor, &QToolButton::clicked, this, &CommentWidget::removeAnchor);

    connect(ui.toolButtonCollapse, &QToolButton::clicked, this,
        &CommentWidget::showHideDocumentList);
    connect(ui.toolButtonPrevious, &QToolButton::clicked, this, &CommentWidget::previousDocument);
    connect(ui.toolButtonNext, &QToolButton::clicked, this, &CommentWidget::nextDocument);
    connect(ui.toolButtonSetTextEditEditable, &QToolButton::clicked, this,
        &CommentWidget::setReadOnly);
    connect(ui.toolButtonSave, &QToolButton::clicked, this, &CommentWidget::saveNotes);
    connect(ui.lineEditFilter, &QLineEdit::textChanged, this, &CommentWidget::search);
    connect(ui.pushButtonClearFilter, &QPushButton::clicked, this, &CommentWidget::resetFilter);

    textEdit->setFocus();
    // No signal has reported the editor's state yet, so the controls are brought in line with it
    // by hand.
    updateFontControls(textEdit->font());
    updateTextColorIcon(textEdit->textColor());
    cursorPositionChanged();
    // eventFilter() takes key presses from the table and resizes from the two header bars, which
    // avoids a subclass for each.
    ui.tableView->installEventFilter(this);
    ui.frameSchemaHeader->installEventFilter(this);
    ui.frameHeader->installEventFilter(this);
    hideDocumentList();
}

// The popups made with make_unique also have this page as parent. The members are destroyed before
// the QWidget base deletes its children, and each popup leaves the child list as it goes, so none
// is deleted twice.
CommentWidget::~CommentWidget() = default;

// Asks the project each time instead of keeping a pointer, so the answer follows setProject().
// Null without a project.
velmarCore::CommentDocumentsModel* CommentWidget::notesModel() const
{
    return project ? project->getCommentDocumentsModel() : nullptr;
}

void CommentWidget::setProject(velmarCore::NavigatorProject* navigator)
{
    // Must run while project still points to the old navigator, because notesModel() gets the
    // model from it. Otherwise the old model would keep calling into this page.
    if (project) {
        disconnect(project, nullptr, this, nullptr);
        disconnect(notesModel(), nullptr, this, nullptr);
    }
    project = navigator;
    textEdit->navigator = navigator;
    velmarCore::CommentDocumentsModel* model = notesModel();
    // A null model is allowed and empties the table. The table also gets a new selection model
    // here, so a pointer to the earlier one must not be kept across this call.
    ui.tableView->setModel(model);
    if (!model)
        return;
    // The table stays the same from project to project and is not covered by the disconnects
    // above. UniqueConnection keeps a second setProject() from handling each click twice.
    connect(ui.tableView, &QTableView::clicked, this, &CommentWidget::itemActivated,
        Qt::UniqueConnection);
    connect(ui.tableView, &QTableView::activated, this, &CommentWidget::itemActivated,
        Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::dataChanged, this,
        &CommentWidget::updatePageLabelFromIndex);
    // This and the next connection form a pair around one reset: the first takes the note out of
    // the editor, the second puts it back.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
        &CommentWidget::releaseShownDocument);
    connect(model, &QAbstractItemModel::modelReset, this, &CommentWidget::restoreShownDocument);
    connect(project, &velmarCore::NavigatorProject::projectOpened, this,
        &CommentWidget::onProjectOpened);
    showDocument(0);
}

void CommentWidget::showDocument(int row)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    const int listed = model ? model->rowCount() : 0;
    // With three notes listed, row -1 gives 0 and row 3 gives 2, so paging stops at both ends.
    // With none listed r can be -1, which the count check below keeps away from the model.
    const int r = row < 0 ? 0 : std::min(row, listed - 1);
    velmarCore::DocumentSet* set = model && listed > 0 ? model->getDocumentSet(r) : nullptr;
    if (!set) {
        textEdit->setEnabled(false);
        ui.labelPage->setText(QStringLiteral("..."));
        currentRow = -1;
        return;
    }

    // Loading the note's own HTML again applies the default style to all of it. The HTML
    // carries the title unescaped, so the title is given again as it was.
    QTextDocument* document = set->document.get();
    const QString title = set->title();
    const QString html = document->toHtml();
    // The default style sheet takes effect while HTML is being read, so it has to be set before
    // setHtml(). That call also empties the undo history, so undo does not reach back past the
    // latest showing.
    document->setDefaultStyleSheet(defaultStyleSheet);
    document->setDocumentMargin(20);
    document->setHtml(html);
    set->setTitle(title);
    textEdit->setDocument(document);
    setTooltips();
    textEdit->setEnabled(true);

    const QModelIndex index = model->index(r, 0);
    updatePageLabelFromIndex(index);
    // The button is wired through clicked, which setChecked() does not emit, so this does not run
    // setReadOnly(). The lock state is applied by the next line instead.
    ui.toolButtonSetTextEditEditable->setChecked(set->readOnly);
    showAsReadOnly(set->readOnly);
    currentRow = r;

    QItemSelectionModel* selection = ui.tableView->selectionModel();
    // An existing selection shrinks to the shown row. Without one just the current index moves, so
    // paging does not create a selection that the user never made.
    if (selection->hasSelection())
        selection->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Comes last, so that listeners find editor, label, currentRow and table already on the new
    // note.
    emit documentActivated(r);
}

void CommentWidget::clearEditor()
{
    // Clears the placeholder, not the shown note; the note keeps its text and merely leaves the
    // editor.
    emptyDocument->clear();
    textEdit->setDocument(emptyDocument);
    textEdit->setEnabled(false);
    currentRow = -1;
}

// Goes by the document in the editor rather than by currentRow, since a note's row changes when
// notes are moved.
velmarCore::DocumentSet* CommentWidget::shownSet() const
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    return model ? model->findDocumentSet(textEdit->document()) : nullptr;
}

QList<velmarCore::DocumentSet*> CommentWidget::selectedSets() const
{
    QList<velmarCore::DocumentSet*> sets;
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!model || !ui.tableView->selectionModel())
        return sets;
    for (const QModelIndex& index : ui.tableView->selectionModel()->selectedRows(0)) {
        // Rows for which the model has no set are skipped, so the list can be shorter than the
        // selection.
        if (velmarCore::DocumentSet* set = model->getDocumentSet(index.row()))
            sets.append(set);
    }
    return sets;
}

void CommentWidget::addCommentDocument()
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!model)
        return;
    velmarCore::DocumentSet* set = model->createDocumentSet();
    set->document->setDefaultStyleSheet(defaultStyleSheet);
    set->document->setDocumentMargin(20);
    textEdit->setDocument(set->document.get());
    textEdit->setEnabled(true);
    // Relies on the model putting a new set in its last row. showDocument() then applies the style
    // and the label as for any other note.
    showDocument(model->rowCount() - 1);
}

velmarCore::DocumentSet* CommentWidget::addCommentDocument(const QString& html)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!model)
        return nullptr;
    velmarCore::DocumentSet* set = model->createDocumentSet();
    // Loading HTML can leave the title empty, so the title given at creation is read beforehand as
    // a fallback.
    const QString title = set->title();
    set->document->setDefaultStyleSheet(defaultStyleSheet);
    set->document->setDocumentMargin(20);
    set->document->setHtml(html);
    // A title element of the HTML names the note; otherwise it keeps its new title.
    if (set->title().isEmpty())
        set->setTitle(title);
    return set;
}

void CommentWidget::removeCommentDocument()
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    // The current row decides, not the selection: with several rows selected, just the current one
    // is removed.
    const QModelIndex current = ui.tableView->currentIndex();
    velmarCore::DocumentSet* set
        = model && current.isValid() ? model->getDocumentSet(current.row()) : nullptr;
    if (!set)
        return;
    // The model's reset takes the note out of the text area before it is deleted here.
    model->removeDocumentSet(set);
    // Goes to the first remaining note; when none is left this disables the editor and sets
    // currentRow to -1.
    showDocument(0);
}

void CommentWidget::moveCurrentUp()
{
    moveCurrent(true);
}

void CommentWidget::moveCurrentDown()
{
    moveCurrent(false);
}

// The two move buttons and Ctrl with an arrow key in the table end up here. The whole selection
// moves by one row, then the current cell follows.
void CommentWidget::moveCurrent(bool up)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!model)
        return;
    // Read before the move, because the checks below need the row that the current cell had until
    // then.
    const QModelIndex current = ui.tableView->currentIndex();
    const QModelIndexList selected = ui.tableView->selectionModel()->selectedRows(0);
    if (selected.isEmpty()) {
        basicGui::information(this, up ? tr("Move Items Up") : tr("Move Items Down"),
            tr("Please select at least one item!"));
        return;
    }
    QModelIndexList rows;
    for (const QModelIndex& index : selected)
        rows.append(model->index(index.row(), 0));
    if (up)
        model->moveUp(rows);
    else
        model->moveDown(rows);
    ui.tableView->setFocus();
    if (!current.isValid())
        return;
    // Of five rows, current row 2 goes to 1 on the way up and to 3 on the way down. At row 0 going
    // up, or row 4 going down, there is no such neighbour and the current cell stays.
    const int row = current.row() + (up ? -1 : 1);
    if ((up && current.row() > 0) || (!up && current.row() < model->rowCount() - 1)) {
        const QModelIndex moved = model->index(row, current.column());
        // Setting the index emits neither clicked nor activated, so the note is not loaded again;
        // that is why the label is updated separately.
        ui.tableView->setCurrentIndex(moved);
        updatePageLabelFromIndex(moved);
    }
}

// Resizes are merely observed and still reach the header bars. Ctrl with an arrow key is consumed
// by returning true, otherwise the table would act on the key as well.
bool CommentWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.frameSchemaHeader && event->type() == QEvent::Resize)
        fitListHeader();
    if (watched == ui.frameHeader && event->type() == QEvent::Resize)
        fitPageLabel();
    if (watched == ui.tableView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An exact comparison, so Ctrl together with Shift or Alt is left to the table.
        if (key->modifiers() == Qt::ControlModifier
            && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveCurrent(key->key() == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CommentWidget::fitListHeader()
{
    // In a narrow list the title and its picture give way to the search field: the field and
    // its clear button keep their room, and the title shows whole or not at all (the list's
    // column says "Notes" too).
    const QLayout* row = ui.frameSchemaHeader->layout();
    const QMargins margins = row->contentsMargins();
    // Adds the margins, the two gaps between three parts, the preferred widths of icon and title
    // and the least width of the search field. Margins of 4 and 4, gaps of 6, and parts of 24, 40
    // and 100 need 184; at 183 the title disappears. Size hints do not depend on visibility, so a
    // hidden title can come back.
    const int titled = margins.left() + margins.right() + 2 * row->spacing()
        + ui.labelHeaderIcon->sizeHint().width() + ui.labelHeader->sizeHint().width()
        + ui.frameSearch->minimumSizeHint().width();
    const bool room = ui.frameSchemaHeader->width() >= titled;
    ui.labelHeaderIcon->setVisible(room);
    ui.labelHeader->setVisible(room);
}

void CommentWidget::fitPageLabel()
{
    // The note's number and title show whole: beside the buttons where the bar has room for
    // them, else on a line of their own below the buttons (the notes list open beside a narrow
    // editor).
    QBoxLayout* buttons = ui.headerButtonRow;
    // indexOf() gives -1 for a widget outside the layout, so this tells where the label is now
    // without a separate flag.
    const bool beside = buttons->indexOf(ui.labelPage) >= 0;
    const int label = ui.labelPage->sizeHint().width() + buttons->spacing();
    // Both states are measured with the label included. With 200 for the buttons and 80 for label
    // and gap, the limit is 280 whether the label is in the row already or not, so it does not
    // jump back and forth at one width.
    const int needed = buttons->sizeHint().width() + (beside ? 0 : label);
    const bool room = ui.frameHeader->width() >= needed;
    if (room == beside)
        return;
    if (room) {
        // Taken out of one layout before it joins the other, as a widget should be managed by one
        // layout at a time.
        ui.headerPageRow->removeWidget(ui.labelPage);
        buttons->insertWidget(buttons->indexOf(ui.toolButtonNext) + 1, ui.labelPage);
    } else {
        buttons->removeWidget(ui.labelPage);
        ui.headerPageRow->addWidget(ui.labelPage);
    }
}

void CommentWidget::showTools()
{
    basicGui::placePopup(
        ui.toolButtonTools, toolsWidget.get(), 2, QPoint(0, -toolsWidget->height()));
}

void CommentWidget::showPrintTools()
{
    basicGui::placePopup(ui.toolButtonPrint, printWidget.get(), 2, QPoint(0, 0));
}

void CommentWidget::showInsertTools()
{
    basicGui::placePopup(ui.toolButtonInsert, insertWidget.get(), 2, QPoint(0, 0));
}

void CommentWidget::onShowExportWidget()
{
    // The export panel is the one popup placed with 0 as the third argument; the others pass 2.
    basicGui::placePopup(ui.toolButtonExport, exportWidget.get(), 0, QPoint(0, 0));
}

void CommentWidget::clipboardDataChanged()
{
}

void CommentWidget::textSelectionChanged(bool)
{
}

void CommentWidget::setScrollBarPolicies(
    Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical)
{
    textEdit->setHorizontalScrollBarPolicy(horizontal);
    textEdit->setVerticalScrollBarPolicy(vertical);
}

QTextEdit* CommentWidget::getTextEdit() const
{
    return textEdit;
}

void CommentWidget::showHideDocumentList()
{
    // isVisibleTo() answers for the list relative to this page, so it is right even while the page
    // itself is hidden, when isVisible() would be false.
    if (ui.frameDocumentList->isVisibleTo(this)) {
        hideDocumentList();
        return;
    }
    ui.frameDocumentList->show();
    // Lifts the limit of 24 that hideDocumentList() sets; without this the reopened list could be
    // no wider than that.
    ui.frameDocumentList->setMaximumWidth(1200);
    ui.toolButtonCollapse->setIcon(QIcon(QLatin1String(listShownIcon)));
}

void CommentWidget::hideDocumentList()
{
    ui.frameDocumentList->hide();
    ui.frameDocumentList->setMaximumWidth(24);
    ui.toolButtonCollapse->setIcon(QIcon(QLatin1String(listHiddenIcon)));
}

void CommentWidget::firstDocument()
{
    showDocument(0);
}

// Needs no range check, because showDocument() clamps the row; on the last note it loads that note
// again. With nothing shown currentRow is -1, so this asks for row 0.
void CommentWidget::nextDocument()
{
    showDocument(currentRow + 1);
}

// On the first note this asks for row -1, which showDocument() turns into 0.
void CommentWidget::previousDocument()
{
    showDocument(currentRow - 1);
}

void CommentWidget::onProjectOpened(domainBim::ProjectOpenedInfo)
{
    showDocument(0);
}

void CommentWidget::itemActivated(const QModelIndex& index)
{
    if (project)
        showDocument(index.row());
}

// Rows count from 0 and the label from 1: row 1 of five notes, titled Plan, reads "2 / 5 : Plan".
// The texts are filled in by one arg() call, so a title containing "%1" is left alone. The row
// comes from the index, not from currentRow.
void CommentWidget::updatePageLabelFromIndex(const QModelIndex& index)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!index.isValid() || !model)
        return;
    const velmarCore::DocumentSet* set = model->getDocumentSet(index.row());
    if (!set) {
        ui.labelPage->setText(QStringLiteral(". / ."));
        return;
    }
    // The title is the note's own text, shown in bold, never read as markup.
    ui.labelPage->setText(QStringLiteral("%1 / %2 : <b>%3</b>")
                              .arg(QString::number(index.row() + 1),
                                  QString::number(model->rowCount()), set->title().toHtmlEscaped()));
}

// The flag is kept on the note, so each note has its own lock and showDocument() can bring it
// back. With nothing shown currentRow is -1, the model is expected to give null for that, and the
// page returns to its editable look.
void CommentWidget::setReadOnly(bool on)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    velmarCore::DocumentSet* set = model ? model->getDocumentSet(currentRow) : nullptr;
    if (!set) {
        showAsReadOnly(false);
        return;
    }
    set->readOnly = on;
    showAsReadOnly(on);
}

void CommentWidget::showAsReadOnly(bool on)
{
    // This call resets the text interaction flags, so the choice of flags below has to come after
    // it or it would be lost.
    textEdit->setReadOnly(on);
    ui.frameLink->setEnabled(!on);
    ui.toolButtonInsert->setEnabled(!on);
    ui.toolButtonTools->setEnabled(!on);
    ui.toolButtonSetTextEditEditable->setIcon(
        QIcon(QLatin1String(on ? lockedIcon : unlockedIcon)));
    // When locked, just links respond to the mouse; text can be neither selected nor edited. When
    // unlocked, links stay clickable beside normal editing.
    if (on)
        textEdit->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    else
        textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
            | Qt::LinksAccessibleByMouse | Qt::TextEditable);
    ui.frameLink->setVisible(!on);
    // Drag events go to the innermost widget that accepts drops and otherwise pass to its parents,
    // so viewport, editor and page are all switched together.
    textEdit->setAcceptDrops(!on);
    textEdit->viewport()->setAcceptDrops(!on);
    setAcceptDrops(!on);
}

void CommentWidget::search(const QString& text)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!model)
        return;
    // A text that extends the last one goes on from the present rows; any other starts from the
    // reset model. After "ab", typing "abc" continues, while going back to "a" resets.
    if (!text.startsWith(previousFilter))
        model->resetModel();
    previousFilter = text;
    model->reorder(model->findRows(text));
    showFirstListedOrNothing();
}

void CommentWidget::resetFilter()
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!model)
        return;
    model->resetModel();
    // Clearing a filled field emits textChanged, so search() runs with an empty text and also
    // empties previousFilter.
    ui.lineEditFilter->clear();
    showFirstListedOrNothing();
}

void CommentWidget::saveNotes()
{
    if (!project)
        return;
    // A project that was never saved has no file name, so the user gets a message and nothing is
    // written.
    if (project->getProjectInfo().getFileName().isEmpty()) {
        basicGui::information(this, tr("Save Notes"),
            tr("Empty project name. The project must be saved first."));
        return;
    }
    // The empty QFileInfo names no target, which leaves the place to the project. A result below 1
    // counts as failure.
    const int result = project->writeNotesFile(QFileInfo());
    project->progressMessage(result < 1 ? tr("Notes could not be saved.") : tr("Notes saved."));
}

// Differs from a bare showDocument(0) when the list is empty: the editor is then switched to the
// empty document, so no text of a note that was filtered out stays in view.
void CommentWidget::showFirstListedOrNothing()
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (model && model->rowCount() > 0)
        showDocument(0);
    else
        showNothing();
}

void CommentWidget::showNothing()
{
    clearEditor();
    ui.labelPage->setText(QStringLiteral("..."));
}

// Runs just before the reset. If the editor's document belongs to one of the model's sets, it is
// remembered and replaced by the placeholder, so the editor does not hold a document that the
// reset may delete. The placeholder belongs to no set, so with nothing shown nothing is
// remembered.
void CommentWidget::releaseShownDocument()
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    QTextDocument* shown = textEdit->document();
    for (int row = 0; model && row < model->itemCount(); ++row) {
        if (model->getDocumentSet(row)->document.get() == shown) {
            releasedDocument = shown;
            textEdit->setDocument(emptyDocument);
            return;
        }
    }
}

void CommentWidget::restoreShownDocument()
{
    if (!releasedDocument) {
        // The shown note was deleted with the reset, or none was shown.
        if (textEdit->document() == emptyDocument && currentRow >= 0)
            showNothing();
        return;
    }
    velmarCore::CommentDocumentsModel* model = notesModel();
    for (int row = 0; model && row < model->itemCount(); ++row) {
        if (model->getDocumentSet(row)->document.get() == releasedDocument) {
            textEdit->setDocument(releasedDocument);
            // The reset may have given the note another row, so it is searched for by its document
            // and the row is taken afresh. If it is not found, the editor stays on the empty
            // document.
            currentRow = row;
            break;
        }
    }
    // Cleared whether or not the note was found. releaseShownDocument() sets this pointer but does
    // not empty it, so a leftover would be taken for the shown note at the next reset.
    releasedDocument.clear();
}

} // namespace velmarCoreGui
