#pragma once

#include "ui_commentswidget.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class QToolButton;

namespace velmarCore {
struct DocumentSet;
class NavigatorProject;
} // namespace velmarCore

namespace velmarCoreGui {
class CommentWidget;
}

// The "Notes" page of the side panel: the project's notes one page at a time, read-only, in
// an embedded notes editor whose editing tools and list are hidden, with previous and next
// buttons and the page label below it. A drag on the note scrolls it. "Edit Notes" puts the
// full notes editor (list, tools, viewpoints dropped into the text) in the page's place on the
// note shown; "Done" comes back to the page with the note the editor showed last.
class CommentsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CommentsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Hands the project (not owned) to the notes editor.
    void setProject(velmarCore::NavigatorProject* project);
    velmarCoreGui::CommentWidget* getNotesEditor() const { return notesEditor; }
    // The full editor; null until the page first opens it.
    velmarCoreGui::CommentWidget* getFullEditor() const { return fullEditor; }
    QToolButton* getEditButton() const { return editButton; }
    bool isEditing() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    Ui::CommentsWidget ui;

public slots:
    void showFirstPage();
    void nextPage();
    void previousPage();
    void onPageActivated(int row);
    // Empties the note shown and the page label, for a project that has been closed.
    void clear();
    // The page navigation is shown when the project has two notes or more.
    void updatePageNavigation();
    void openEditor();
    void closeEditor();

signals:
    // The editor was left with notes added, removed or changed: the project has changes to save.
    void notesEdited();

private:
    // Whether the editor added, removed, moved, renamed or changed notes since it opened.
    QList<const velmarCore::DocumentSet*> listedNotes() const;
    static QStringList titlesOf(const QList<const velmarCore::DocumentSet*>& sets);
    void recordShownNote(int row);
    bool notesChangedInEditor() const;

    velmarCoreGui::CommentWidget* notesEditor = nullptr;
    velmarCoreGui::CommentWidget* fullEditor = nullptr;
    QToolButton* editButton = nullptr;
    QList<const velmarCore::DocumentSet*> notesWhenOpened;
    QStringList titlesWhenOpened;
    QHash<const velmarCore::DocumentSet*, QString> textsWhenShown;
    velmarCore::NavigatorProject* project = nullptr;
    // The drag that scrolls the note.
    QPoint lastPosition;
    bool pressed = false;
};
