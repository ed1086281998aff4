#pragma once

class QFrame;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QToolButton;
class QWidget;

namespace velmarCoreGui {

// The widget tree of the notes editor, reached by the object names the widgets carry: the
// notes list with its search and tool bar on the left, the header bar, the central frame for
// the text area and the link bar on the right.
struct CommentWidgetForm
{
    QSplitter* splitter = nullptr;

    QFrame* frameDocumentList = nullptr;
    QFrame* frameSchemaHeader = nullptr;
    QLabel* labelHeaderIcon = nullptr;
    QLabel* labelHeader = nullptr;
    QFrame* frameSearch = nullptr;
    QLabel* labelSearchIcon = nullptr;
    QFrame* frameFilter = nullptr;
    QLineEdit* lineEditFilter = nullptr;
    QPushButton* pushButtonClearFilter = nullptr;
    QTableView* tableView = nullptr;
    QFrame* frameToolBar = nullptr;
    QToolButton* toolButtonAddDocument_2 = nullptr;
    QToolButton* toolButtonRemoveDocument = nullptr;
    QFrame* lineToolBarB_2 = nullptr;
    QToolButton* toolButtonMoveUp = nullptr;
    QToolButton* toolButtonMoveDown = nullptr;
    QToolButton* toolButtonSave = nullptr;
    QToolButton* toolButtonImport = nullptr;
    QToolButton* toolButtonExport = nullptr;

    QFrame* frame = nullptr;
    QFrame* frameHeader = nullptr;
    QToolButton* toolButtonCollapse = nullptr;
    QFrame* lineToolBarA = nullptr;
    QToolButton* toolButtonAddDocument = nullptr;
    QToolButton* toolButtonPrevious = nullptr;
    QToolButton* toolButtonNext = nullptr;
    QLabel* labelPage = nullptr;
    // The rows of the header bar: the buttons with the page label between them, and below them
    // the page label where the bar is too narrow for it beside the buttons.
    QBoxLayout* headerButtonRow = nullptr;
    QBoxLayout* headerPageRow = nullptr;
    QToolButton* toolButtonSetTextEditEditable = nullptr;
    QFrame* lineToolBarB = nullptr;
    QToolButton* toolButtonInsert = nullptr;
    QToolButton* toolButtonTools = nullptr;
    QToolButton* toolButtonPrint = nullptr;
    QFrame* frameCentralView = nullptr;
    QGridLayout* centralLayout = nullptr;
    QFrame* frameLink = nullptr;
    QToolButton* toolButtonChooseFile = nullptr;
    QLineEdit* lineEditAnchor = nullptr;
    QToolButton* toolButtonSetAnchor = nullptr;
    QToolButton* toolButtonRemoveAnchor = nullptr;

    // Builds the tree into the form; its texts are translated in the context "CommentWidget".
    void setupUi(QWidget* form);
};

} // namespace velmarCoreGui
