#pragma once

#include "ui_commentswidget.h"

#include <QPoint>
#include <QWidget>

namespace velmarCore {
class NavigatorProject;
}

namespace velmarCoreGui {
class CommentWidget;
}

// The "Notes" page of the side panel: the project's notes one page at a time, read-only, in
// an embedded notes editor whose editing tools and list are hidden, with previous and next
// buttons and the page label below it. A drag on the note scrolls it.
class CommentsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CommentsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Hands the project (not owned) to the notes editor.
    void setProject(velmarCore::NavigatorProject* project);
    velmarCoreGui::CommentWidget* getNotesEditor() const { return notesEditor; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    Ui::CommentsWidget ui;

public slots:
    void showFirstPage();
    void nextPage();
    void previousPage();
    void onPageActivated(int row);
    // Empties the note shown and the page label, for a project that has been closed.
    void clear();

private:
    velmarCoreGui::CommentWidget* notesEditor = nullptr;
    velmarCore::NavigatorProject* project = nullptr;
    // The drag that scrolls the note.
    QPoint lastPosition;
    bool pressed = false;
};
