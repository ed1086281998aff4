#pragma once

#include "commentwidgetform.h"

#include <domainBim/projectlifecycleinfo.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QColor;
class QFont;
class QFrame;
class QModelIndex;
class QPrinter;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QToolButton;
class QUrl;

namespace basicGui {
class PrintWidget;
}

namespace velmarCore {
class CommentDocumentsModel;
struct DocumentSet;
class NavigatorProject;
} // namespace velmarCore

namespace xqtgl {
class xQGLView;
}

namespace velmarCoreGui {

class ExportNotesWidget;
class TextEdit;
class TextEditInsertWidget;
class TextEditToolsWidget;

// The editor of the project's notes: the list of notes on the left, one note at a time in the
// text area on the right, with a header bar to page through the notes, switch a note
// read-only and open the format, insert and print tools, and a link bar below. The text area
// always shows either a note of the project's model or an empty document of the editor's own,
// never a note the model has deleted.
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

    // Inserts the viewpoint's preview as a picture linked to it at the text cursor; nothing
    // when the shown document is no note of the project.
    void insertViewpoint(const xqtgl::xQGLView* viewpoint);
    void updateFontControls(const QFont& font);
    void updateTextColorIcon(const QColor& color);
    void updateBackgroundColorIcon(const QColor& color);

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
    TextEditInsertWidget* getInsertWidget() const { return insertWidget.get(); }
    ExportNotesWidget* getExportWidget() const { return exportWidget.get(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

    CommentWidgetForm ui;
    QAction* boldAction = nullptr;
    QAction* underlineAction = nullptr;
    QAction* italicAction = nullptr;
    QAction* textColorAction = nullptr;
    QAction* backgroundColorAction = nullptr;
    QAction* alignLeftAction = nullptr;
    QAction* alignCenterAction = nullptr;
    QAction* alignRightAction = nullptr;
    QAction* alignJustifyAction = nullptr;

signals:
    void documentActivated(int row);

public slots:
    void showHideDocumentList();
    void hideDocumentList();
    void firstDocument();
    void nextDocument();
    void previousDocument();
    // HTML note files or notes archives chosen by the user become notes of the project.
    void importDocuments();
    // The selected notes as HTML files with their images into a chosen folder.
    void exportDocuments();
    // The selected notes into a chosen notes archive.
    void exportNotesArchive();
    // Writes the notes with their images, their linked files inside the project folder and
    // their linked viewpoints into the archive; answers the message for the user, which names
    // the links left out and says when no archive was written.
    QString exportNotesArchive(const QString& archive, const QList<velmarCore::DocumentSet*>& sets);
    // The selected notes as "notes-export.nts" of the project folder, handed to the mail
    // program as attachment.
    void sendNotesArchive();
    void moveCurrentUp();
    void moveCurrentDown();
    void saveNotes();
    void onProjectOpened(domainBim::ProjectOpenedInfo info);

private slots:
    void textBold();
    void textUnderline();
    void textItalic();
    void textFamily(const QString& family);
    void textSize(const QString& size);
    void textStyle(int style);
    void textColor();
    void textBgColor();
    void textAlign(QAction* action);
    void textAlignLeft(bool on);
    void textAlignRight(bool on);
    void textAlignCenter(bool on);
    void textAlignJustify(bool on);
    void currentCharFormatChanged(const QTextCharFormat& format);
    void cursorPositionChanged();
    void clipboardDataChanged();
    void printPreview(QPrinter* printer);
    void insertImage();
    void insertNewViewpoint();
    void addCommentDocument();
    velmarCore::DocumentSet* addCommentDocument(const QString& html);
    void removeCommentDocument();
    void itemActivated(const QModelIndex& index);
    void slotAnchorClicked(const QUrl& url);
    void addAnchor();
    void removeAnchor();
    void insertUserAndDate();
    void setTooltips();
    void increaseImageSize();
    void decreaseImageSize();
    void changeImageWidth(int width);
    void setImageSizeToOriginal();
    void textSelectionChanged(bool selected);
    void showTools();
    void showPrintTools();
    void showInsertTools();
    void setReadOnly(bool on);
    void showAsReadOnly(bool on);
    void search(const QString& text);
    void resetFilter();
    void insertDocumentList();
    void onChooseLinkToFileClicked();
    void onShowExportWidget();
    void updatePageLabelFromIndex(const QModelIndex& index);

private:
    // Shows the list's title beside its search field only where both fit.
    // Puts the page label beside the header's buttons or, without room there, below them.
    void fitPageLabel();
    void fitListHeader();
    velmarCore::CommentDocumentsModel* notesModel() const;
    // The note whose document the text area shows; null for the editor's own empty document.
    velmarCore::DocumentSet* shownSet() const;
    // The notes of the rows selected in the list, in the order of the selection.
    QList<velmarCore::DocumentSet*> selectedSets() const;
    // The folder the export and import dialogs open in.
    QString dialogFolder();
    void createActions();
    void setUpTools();
    void moveCurrent(bool up);
    void alignParagraph(Qt::Alignment alignment);
    // Adds size to width and height of every picture of the cursor's paragraph.
    void resizeParagraphImages(int size);
    // Shows the editor's empty document, disabled, when nothing is listed; the first note
    // otherwise.
    void showFirstListedOrNothing();
    void showNothing();
    // Around every reset of the notes model, which may delete the note shown.
    void releaseShownDocument();
    void restoreShownDocument();

    QString lastPictureFolder;
    // The folder the link-to-file dialog opens in: the project folder of its first use.
    QString lastLinkFolder;
    TextEdit* textEdit = nullptr;
    velmarCore::NavigatorProject* project = nullptr;
    std::unique_ptr<TextEditToolsWidget> toolsWidget;
    std::unique_ptr<TextEditInsertWidget> insertWidget;
    std::unique_ptr<basicGui::PrintWidget> printWidget;
    const QString defaultStyleSheet;
    int currentRow = -1;
    std::unique_ptr<ExportNotesWidget> exportWidget;
    // What the filter held at the last search; typing on narrows that search's result.
    QString previousFilter;
    // Shown while no note is; a child of the editor.
    QTextDocument* emptyDocument = nullptr;
    // The note's document taken out of the text area while its model resets.
    QPointer<QTextDocument> releasedDocument;
};

} // namespace velmarCoreGui
