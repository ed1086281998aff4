#pragma once

#include "commentwidgetform.h"

#include <domainBim/projectlifecycleinfo.h>

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QModelIndex;
class QTextBrowser;
class QTextDocument;
class QTextEdit;
class QToolButton;

namespace velmarCore {
class CommentDocumentsModel;
class NavigatorProject;
} // namespace velmarCore

namespace velmarCoreGui {

// The editor of the project's notes: the list of notes on the left, one note at a time in the
// text area on the right, with a header bar to page through the notes and switch a note
// read-only. The text area always shows either a note of the project's model or an empty
// document of the editor's own, never a note the model has deleted.
class CommentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CommentWidget(QWidget* parent = nullptr);
    ~CommentWidget() override;

    // Lists the project's notes (not owned), follows its openings and shows the first note.
    void setProject(velmarCore::NavigatorProject* project);

    // Shows the note at the row of the list, kept within the rows listed now, selects its row
    // and emits documentActivated; with no notes listed the text area is disabled and nothing
    // is emitted.
    void showDocument(int row);
    // The row whose note the text area shows; -1 when it shows none.
    int getCurrentRow() const { return currentRow; }

    // The text area loses its note: it shows an empty document and is disabled.
    void clearEditor();
    void setScrollBarPolicies(Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical);

    QTextEdit* getTextEdit() const;
    QFrame* getFrameHeader() const { return ui.frameHeader; }
    QFrame* getFrameLink() const { return ui.frameLink; }
    QToolButton* getToolButtonCollapse() const { return ui.toolButtonCollapse; }
    QFrame* getLineToolBarA() const { return ui.lineToolBarA; }
    QFrame* getLineToolBarB() const { return ui.lineToolBarB; }
    QToolButton* getToolButtonSetTextEditEditable() const
    {
        return ui.toolButtonSetTextEditEditable;
    }
    QToolButton* getToolButtonInsert() const { return ui.toolButtonInsert; }
    QToolButton* getToolButtonTools() const { return ui.toolButtonTools; }

    CommentWidgetForm ui;

signals:
    void documentActivated(int row);

public slots:
    void showHideDocumentList();
    void hideDocumentList();
    void firstDocument();
    void nextDocument();
    void previousDocument();
    void saveNotes();
    void onProjectOpened(domainBim::ProjectOpenedInfo info);

private slots:
    void itemActivated(const QModelIndex& index);
    void setReadOnly(bool on);
    void showAsReadOnly(bool on);
    void search(const QString& text);
    void resetFilter();
    void updatePageLabelFromIndex(const QModelIndex& index);

private:
    velmarCore::CommentDocumentsModel* notesModel() const;
    // Shows the editor's empty document, disabled, when nothing is listed; the first note
    // otherwise.
    void showFirstListedOrNothing();
    void showNothing();
    // Around every reset of the notes model, which may delete the note shown.
    void releaseShownDocument();
    void restoreShownDocument();

    QTextBrowser* textEdit = nullptr;
    velmarCore::NavigatorProject* project = nullptr;
    const QString defaultStyleSheet;
    int currentRow = -1;
    // What the filter held at the last search; typing on narrows that search's result.
    QString previousFilter;
    // Shown while no note is; a child of the editor.
    QTextDocument* emptyDocument = nullptr;
    // The note's document taken out of the text area while its model resets.
    QPointer<QTextDocument> releasedDocument;
};

} // namespace velmarCoreGui
