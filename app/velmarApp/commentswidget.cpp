/*
 * Shows the project's notes through two editors that take turns: a locked page and a full editor
 * that is created at the first edit and then kept. Both are given the same project, so they work
 * on the same document sets. Opening the full editor records the list of notes and their titles,
 * and each note's text is added when that editor activates it. Closing it returns to the page,
 * compares the notes with these records and emits notesEdited only if something differs.
 */
#include "commentswidget.h"

#include "theme.h"

#include <navigator/navigatorproject.h>
#include <notes/commentwidget.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

CommentsWidget::CommentsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    connect(ui.toolButtonPreviousPage, &QToolButton::clicked, this, &CommentsWidget::previousPage);
    connect(ui.toolButtonNextPage, &QToolButton::clicked, this, &CommentsWidget::nextPage);

    notesEditor = new velmarCoreGui::CommentWidget();
    notesEditor->setStyleSheet(QStringLiteral("QFrame { background-color: white; }"));
    notesEditor->getFrameLink()->hide();
    notesEditor->getToolButtonInsert()->hide();
    notesEditor->getToolButtonTools()->hide();
    notesEditor->getToolButtonCollapse()->hide();
    notesEditor->getLineToolBarA()->hide();
    notesEditor->getLineToolBarB()->hide();
    notesEditor->getToolButtonSetTextEditEditable()->hide();
    notesEditor->getFrameHeader()->hide();
    notesEditor->setScrollBarPolicies(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
    notesEditor->hideDocumentList();
    QTextEdit* text = notesEditor->getTextEdit();
    text->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(notesEditor, &velmarCoreGui::CommentWidget::documentActivated, this,
        &CommentsWidget::onPageActivated);
    // The editor was created without a parent; the layout gives it one, which then owns and
    // deletes it.
    ui.gridLayoutComments->addWidget(notesEditor, 0, 0);
    // Mouse events of a scroll area arrive at its viewport, so a filter on the text edit itself
    // would miss the drags.
    text->viewport()->installEventFilter(this);
    ui.framePageNavigation->setStyleSheet(themeControlStyle(false));

    auto* editBar = new QFrame(this);
    editBar->setObjectName(QStringLiteral("frameNotesEditing"));
    editBar->setStyleSheet(themeControlStyle(false));
    auto* editLayout = new QHBoxLayout(editBar);
    editLayout->setContentsMargins(10, 4, 10, 4);
    editButton = new QToolButton(editBar);
    editButton->setObjectName(QStringLiteral("toolButtonEditNotes"));
    editButton->setText(tr("Edit Notes"));
    editButton->setToolTip(tr("Write notes and drop viewpoints into them"));
    editButton->setMinimumSize(120, 40);
    editButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    editLayout->addStretch();
    editLayout->addWidget(editButton);
    editBar->setMaximumHeight(56);
    ui.gridLayout->addWidget(editBar, 2, 0);
    // The notes in row 0 take the spare height; the edit bar in row 2 keeps its own.
    ui.gridLayout->setRowStretch(0, 1);
    connect(editButton, &QToolButton::clicked, this, [this] {
        if (isEditing())
            closeEditor();
        else
            openEditor();
    });
}

void CommentsWidget::setProject(velmarCore::NavigatorProject* navigator)
{
    notesEditor->setProject(navigator);
    // Before the first edit there is no full editor to tell; openEditor hands it the stored
    // project when it creates it.
    if (fullEditor)
        fullEditor->setProject(navigator);
    project = navigator;
}

bool CommentsWidget::isEditing() const
{
    // Asks isHidden, not isVisible: an open editor still counts as editing while the panel around
    // it is out of sight.
    return fullEditor && !fullEditor->isHidden();
}

void CommentsWidget::updatePageNavigation()
{
    const velmarCore::CommentDocumentsModel* notes
        = project ? project->getCommentDocumentsModel() : nullptr;
    ui.framePageNavigation->setVisible(!isEditing() && notes && notes->itemCount() >= 2);
}

QList<const velmarCore::DocumentSet*> CommentsWidget::listedNotes() const
{
    // The sets are listed in row order, so comparing two such lists also reveals a moved note: A,
    // B against B, A.
    QList<const velmarCore::DocumentSet*> sets;
    const velmarCore::CommentDocumentsModel* notes
        = project ? project->getCommentDocumentsModel() : nullptr;
    for (int row = 0; notes && row < notes->itemCount(); ++row)
        sets << notes->getDocumentSet(row);
    return sets;
}

QStringList CommentsWidget::titlesOf(const QList<const velmarCore::DocumentSet*>& sets)
{
    QStringList titles;
    for (const velmarCore::DocumentSet* set : sets)
        titles << set->title();
    return titles;
}

// Runs whenever the full editor activates a note, but keeps only the first text of each. Recording
// again on a return to a note would take the user's changes as the starting point and hide them
// from notesChangedInEditor.
void CommentsWidget::recordShownNote(int row)
{
    const velmarCore::CommentDocumentsModel* notes
        = project ? project->getCommentDocumentsModel() : nullptr;
    const velmarCore::DocumentSet* set = notes ? notes->getDocumentSet(row) : nullptr;
    // As the editor shows it, before the user changes anything.
    if (set && !textsWhenShown.contains(set))
        textsWhenShown.insert(set, set->document->toHtml());
}

// Compares the list and the titles first, which finds added, removed, moved and renamed notes
// without turning any document into HTML.
bool CommentsWidget::notesChangedInEditor() const
{
    const QList<const velmarCore::DocumentSet*> sets = listedNotes();
    if (sets != notesWhenOpened || titlesOf(sets) != titlesWhenOpened)
        return true;
    // Only a note the editor showed can have been written in.
    for (auto it = textsWhenShown.cbegin(); it != textsWhenShown.cend(); ++it) {
        // A note added and removed again while the editor was open leaves the list as it was, but
        // its pointer stays a key here. The contains test comes first so that such a pointer is
        // never followed.
        if (sets.contains(it.key()) && it.key()->document->toHtml() != it.value())
            return true;
    }
    return false;
}

void CommentsWidget::openEditor()
{
    if (!project || isEditing())
        return;
    if (!fullEditor) {
        fullEditor = new velmarCoreGui::CommentWidget(this);
        fullEditor->setObjectName(QStringLiteral("fullNotesEditor"));
        fullEditor->setStyleSheet(QStringLiteral("QFrame { background-color: white; }"));
        fullEditor->setProject(project);
        // Covers rows 0 and 1 only, so the bar in row 2 stays in reach with the button that ends
        // the editing.
        ui.gridLayout->addWidget(fullEditor, 0, 0, 2, 1);
        connect(fullEditor, &velmarCoreGui::CommentWidget::documentActivated, this,
            &CommentsWidget::recordShownNote);
    }
    velmarCore::CommentDocumentsModel* notes = project->getCommentDocumentsModel();
    // A negative current row becomes 0, the first note.
    const int row = std::max(0, notesEditor->getCurrentRow());
    // The user asked to write: the note opens unlocked.
    if (velmarCore::DocumentSet* set = notes ? notes->getDocumentSet(row) : nullptr)
        set->readOnly = false;
    notesWhenOpened = listedNotes();
    titlesWhenOpened = titlesOf(notesWhenOpened);
    // Must be emptied before showDocument below: the activation of the note records its text
    // through recordShownNote, and texts of an earlier session would stand in its way.
    textsWhenShown.clear();
    ui.frameComments->hide();
    ui.framePageNavigation->hide();
    fullEditor->show();
    fullEditor->showDocument(row);
    editButton->setText(tr("Done"));
    editButton->setToolTip(tr("Back to the notes page"));
}

void CommentsWidget::closeEditor()
{
    if (!isEditing())
        return;
    const int row = fullEditor->getCurrentRow();
    fullEditor->hide();
    ui.frameComments->show();
    editButton->setText(tr("Edit Notes"));
    editButton->setToolTip(tr("Write notes and drop viewpoints into them"));
    const velmarCore::CommentDocumentsModel* notes = project->getCommentDocumentsModel();
    // The user may have removed every note in the editor; then the page is emptied instead of
    // showing a row that is gone.
    if (notes && notes->itemCount() > 0)
        notesEditor->showDocument(std::max(0, row));
    else
        clear();
    // Has to follow the hiding of the full editor, because the navigation stays hidden while
    // isEditing holds. The number of notes may have changed too: going from one to two brings the
    // buttons back.
    updatePageNavigation();
    // Comes last, so that a slot connected to notesEdited finds the page restored and isEditing
    // false.
    if (notesChangedInEditor())
        emit notesEdited();
}

void CommentsWidget::showFirstPage()
{
    notesEditor->firstDocument();
}

void CommentsWidget::nextPage()
{
    notesEditor->nextDocument();
}

void CommentsWidget::previousPage()
{
    notesEditor->previousDocument();
}

// Locks the page again for each note activated and writes its label. Rows count from 0 and the
// label from 1, so row 0 of three notes reads "1 / 3" before the title.
void CommentsWidget::onPageActivated(int row)
{
    // The page only shows notes, also those that the editor unlocked.
    QTextEdit* text = notesEditor->getTextEdit();
    text->setReadOnly(true);
    // Follows setReadOnly, which sets interaction flags of its own. With links alone enabled a
    // drag selects no text and is free for scrolling.
    text->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    text->setAcceptDrops(false);
    text->viewport()->setAcceptDrops(false);
    notesEditor->getFrameLink()->hide();
    if (!project)
        return;
    const velmarCore::CommentDocumentsModel* notes = project->getCommentDocumentsModel();
    const velmarCore::DocumentSet* set = notes->getDocumentSet(row);
    if (!set)
        return;
    // The title is the note's own text, shown in bold, never read as markup.
    ui.labelPageName->setText(QStringLiteral("%1 / %2 : <b>%3</b>")
                                  .arg(QString::number(row + 1), QString::number(notes->rowCount()),
                                      set->title().toHtmlEscaped()));
}

void CommentsWidget::clear()
{
    // Leaves the editor without the comparison that closeEditor makes, so closing a project emits
    // no notesEdited. When closeEditor itself calls this, the editor is already hidden and the
    // branch is skipped.
    if (isEditing()) {
        fullEditor->hide();
        ui.frameComments->show();
        editButton->setText(tr("Edit Notes"));
    }
    notesEditor->clearEditor();
    ui.labelPageName->setText(QStringLiteral("..."));
}

bool CommentsWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != notesEditor->getTextEdit()->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        return true;
    case QEvent::MouseMove:
        if (pressed) {
            const QPoint position = static_cast<QMouseEvent*>(event)->pos();
            QScrollBar* scrollBar = notesEditor->getTextEdit()->verticalScrollBar();
            // The text follows the pointer: a move from y 200 to y 188 raises a scroll value of 50
            // to 62. The scroll bar is hidden by its policy but still holds the position and
            // limits it to its range.
            scrollBar->setValue(scrollBar->value() + lastPosition.y() - position.y());
            lastPosition = position;
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        lastPosition = static_cast<QMouseEvent*>(event)->pos();
        pressed = true;
        // Press and release are only noted and then passed on, so that links in the note still
        // receive their clicks.
        break;
    case QEvent::MouseButtonRelease:
        pressed = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
