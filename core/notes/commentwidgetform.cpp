/*
 * Builds the widgets and layouts of the notes editor by hand and leaves them in the members of the
 * form. A splitter holds two panes: the list of notes with a search header and a tool bar, and the
 * note with its header, an open middle area and a link bar. Small helpers create frames, buttons
 * and layouts, so that pieces of a kind look alike. No signals are connected here. setupUi has to
 * run before any member is used, and once per widget, since a widget takes only one layout. All
 * widgets are children of the form and are deleted with it.
 */
#include "commentwidgetform.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmarCoreGui {

namespace {

// Looks the text up in the translation context "CommentWidget", not under the name of this class.
// Translations must be filed under that context, or the text appears untranslated.
QString formText(const char* text)
{
    return QCoreApplication::translate("CommentWidget", text);
}

// The name is more than a label: style sheets below select frames by it, as in
// "QFrame#frameHeader". Renaming a frame without its sheet loses its background and border line.
QFrame* makeFrame(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

// A flat tool button of the editor's bars: 24 x 24 with a 16 x 16 icon unless the header
// asks for more.
QToolButton* makeToolButton(QWidget* parent, const QString& name, const QString& icon,
    const char* toolTip, const QString& text = QStringLiteral("..."))
{
    // The text is not drawn while the button has an icon, because a tool button shows only its
    // icon by default. No size is set here; makeListButton adds the fixed one.
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setToolTip(formText(toolTip));
    button->setAutoRaise(true);
    return button;
}

// Used for the list's tool bar and the link bar. The icon size is set explicitly, so that 32 x 32
// pictures such as the floppy disk are scaled down to fit the 24 x 24 button.
QToolButton* makeListButton(QWidget* parent, const QString& name, const QString& icon,
    const char* toolTip, const QString& text = QStringLiteral("..."))
{
    QToolButton* button = makeToolButton(parent, name, icon, toolTip, text);
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(16, 16));
    return button;
}

QFrame* makeSeparator(QWidget* parent, const QString& name)
{
    QFrame* line = makeFrame(parent, name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A grid without margins or spacing, filling its widget.
QGridLayout* makeGrid(QWidget* parent)
{
    auto* grid = new QGridLayout(parent);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

// With a widget as parent the row becomes that widget's layout. With nullptr it belongs to nobody
// until it is added to another layout, which then takes it over.
QHBoxLayout* makeRow(QWidget* parent)
{
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    return row;
}

} // namespace

void CommentWidgetForm::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("CommentWidget"));
    form->setWindowTitle(formText("Form"));
    form->resize(901, 801);
    form->setAcceptDrops(true);
    // The selector also matches classes derived from QFrame, such as the labels and the table, so
    // none of them draws a border. The bars get their lines back through sheets of their own,
    // which name one frame each and so leave the labels inside them alone.
    form->setStyleSheet(QStringLiteral("QFrame { border: none; }"));

    QGridLayout* formLayout = makeGrid(form);
    splitter = new QSplitter(Qt::Horizontal, form);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setHandleWidth(3);
    formLayout->addWidget(splitter, 0, 0);

    // The notes list.
    frameDocumentList = makeFrame(splitter, QStringLiteral("frameDocumentList"));
    QGridLayout* listLayout = makeGrid(frameDocumentList);

    frameSchemaHeader = makeFrame(frameDocumentList, QStringLiteral("frameSchemaHeader"));
    // The header and the tool bar have fixed heights, so the table between them takes up every
    // change in height. At the initial 801 pixels it gets 801 - 48 - 36 = 717.
    frameSchemaHeader->setFixedHeight(48);
    frameSchemaHeader->setStyleSheet(QStringLiteral(
        "QFrame#frameSchemaHeader { background-color: white; border-bottom: 3px solid #a1c057; }"));
    QHBoxLayout* schemaRow = makeRow(frameSchemaHeader);
    labelHeaderIcon = new QLabel(frameSchemaHeader);
    labelHeaderIcon->setObjectName(QStringLiteral("labelHeaderIcon"));
    labelHeaderIcon->setFixedSize(32, 32);
    labelHeaderIcon->setPixmap(
        QPixmap(QStringLiteral(":/documents/Resources/documents/document_pinned_32x32.png")));
    labelHeader = new QLabel(formText("Notes"), frameSchemaHeader);
    labelHeader->setObjectName(QStringLiteral("labelHeader"));
    frameSearch = makeFrame(frameSchemaHeader, QStringLiteral("frameSearch"));
    QHBoxLayout* searchRow = makeRow(frameSearch);
    // The search row and the filter row lie inside the header's row, which already has side
    // margins of 6. Theirs are set to 0, or the gaps would add up.
    searchRow->setContentsMargins(0, 0, 0, 0);
    labelSearchIcon = new QLabel(frameSearch);
    labelSearchIcon->setObjectName(QStringLiteral("labelSearchIcon"));
    labelSearchIcon->setMaximumSize(26, 26);
    labelSearchIcon->setPixmap(
        QPixmap(QStringLiteral(":/search/Resources/search/magnifying_glass_16x16.png")));
    frameFilter = makeFrame(frameSearch, QStringLiteral("frameFilter"));
    QHBoxLayout* filterRow = makeRow(frameFilter);
    filterRow->setContentsMargins(0, 0, 0, 0);
    lineEditFilter = new QLineEdit(frameFilter);
    lineEditFilter->setObjectName(QStringLiteral("lineEditFilter"));
    lineEditFilter->setMinimumSize(120, 24);
    lineEditFilter->setToolTip(formText("Search for Notes"));
    lineEditFilter->setPlaceholderText(formText("Search in Notes ..."));
    pushButtonClearFilter = new QPushButton(frameFilter);
    pushButtonClearFilter->setObjectName(QStringLiteral("pushButtonClearFilter"));
    pushButtonClearFilter->setIcon(
        QIcon(QStringLiteral(":/addremove/Resources/addremove/delete_blue_16x16.png")));
    pushButtonClearFilter->setToolTip(formText("Clear Filter"));
    filterRow->addWidget(lineEditFilter);
    filterRow->addWidget(pushButtonClearFilter);
    searchRow->addWidget(labelSearchIcon);
    searchRow->addWidget(frameFilter);
    schemaRow->addWidget(labelHeaderIcon);
    schemaRow->addWidget(labelHeader);
    schemaRow->addWidget(frameSearch);
    listLayout->addWidget(frameSchemaHeader, 0, 0);

    tableView = new QTableView(frameDocumentList);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setAlternatingRowColors(true);
    // A click on a cell selects the whole row.
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setShowGrid(false);
    tableView->setSortingEnabled(true);
    // The last column fills the rest of the width, so no empty strip is left beside it.
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->verticalHeader()->hide();
    listLayout->addWidget(tableView, 1, 0);

    frameToolBar = makeFrame(frameDocumentList, QStringLiteral("frameToolBar"));
    frameToolBar->setFixedHeight(36);
    frameToolBar->setStyleSheet(QStringLiteral(
        "QFrame#frameToolBar { background-color: white; border-top: 1px dotted #aaaaaa; }"));
    QHBoxLayout* toolRow = makeRow(frameToolBar);
    // The second button for a new note; toolButtonAddDocument in the note's header is the other.
    // They are separate objects, so enabling, connecting or changing one does not touch the other.
    toolButtonAddDocument_2 = makeListButton(frameToolBar, QStringLiteral("toolButtonAddDocument_2"),
        QStringLiteral(":/addremove/Resources/addremove/add_green_16x16.png"), "New Note",
        QStringLiteral("+"));
    toolButtonRemoveDocument = makeListButton(frameToolBar,
        QStringLiteral("toolButtonRemoveDocument"),
        QStringLiteral(":/addremove/Resources/addremove/remove_red_16x16.png"), "Delete Note",
        QStringLiteral("-"));
    lineToolBarB_2 = makeSeparator(frameToolBar, QStringLiteral("lineToolBarB_2"));
    toolButtonMoveUp = makeListButton(frameToolBar, QStringLiteral("toolButtonMoveUp"),
        QStringLiteral(":/arrows/Resources/arrows/arrow_up_green_16x16.png"), "Move Note Up");
    toolButtonMoveDown = makeListButton(frameToolBar, QStringLiteral("toolButtonMoveDown"),
        QStringLiteral(":/arrows/Resources/arrows/arrow_down_green_16x16.png"), "Move Note Down");
    toolButtonSave = makeListButton(frameToolBar, QStringLiteral("toolButtonSave"),
        QStringLiteral(":/opensave/Resources/opensave/floppy_disk_32x32.png"), "Save Notes");
    toolButtonImport = makeListButton(frameToolBar, QStringLiteral("toolButtonImport"),
        QStringLiteral(":/opensave/Resources/opensave/inbox_into_blue_32x32.png"), "Import Notes");
    toolButtonExport = makeListButton(frameToolBar, QStringLiteral("toolButtonExport"),
        QStringLiteral(":/opensave/Resources/opensave/inbox_out_32x32.png"), "Export Notes");
    toolRow->addWidget(toolButtonAddDocument_2);
    toolRow->addWidget(toolButtonRemoveDocument);
    toolRow->addWidget(lineToolBarB_2);
    toolRow->addWidget(toolButtonMoveUp);
    toolRow->addWidget(toolButtonMoveDown);
    // The stretch takes the free width: the buttons that change the list stay left, while save,
    // import and export move to the right edge.
    toolRow->addStretch();
    toolRow->addWidget(toolButtonSave);
    toolRow->addWidget(toolButtonImport);
    toolRow->addWidget(toolButtonExport);
    listLayout->addWidget(frameToolBar, 2, 0);

    // The note.
    frame = makeFrame(splitter, QStringLiteral("frame"));
    QGridLayout* noteLayout = makeGrid(frame);

    frameHeader = makeFrame(frame, QStringLiteral("frameHeader"));
    frameHeader->setFixedHeight(48);
    frameHeader->setStyleSheet(QStringLiteral(
        "QFrame#frameHeader { background-color: white; border-bottom: 1px solid #cccccc; }"));
    // The header holds two rows, one above the other, within 48 - 2 - 2 = 44 pixels. The stretches
    // above and below keep them in the middle of that height.
    auto* headerRows = new QVBoxLayout(frameHeader);
    headerRows->setContentsMargins(0, 2, 0, 2);
    headerRows->setSpacing(0);
    // Both rows are made without a parent because frameHeader already has headerRows as its layout
    // and cannot take another. addLayout below gives them their owner.
    QHBoxLayout* headerRow = makeRow(nullptr);
    headerButtonRow = headerRow;
    // Nothing is put into this row here, so at first it takes no height. Like headerButtonRow, it
    // is kept in a member so that widgets can be placed in it after setupUi.
    headerPageRow = makeRow(nullptr);
    headerRows->addStretch();
    headerRows->addLayout(headerRow);
    headerRows->addLayout(headerPageRow);
    headerRows->addStretch();
    toolButtonCollapse = makeToolButton(frameHeader, QStringLiteral("toolButtonCollapse"),
        QStringLiteral(":/navigation/Resources/navigation/hamburger-Menu_32x32.png"),
        "Show/Hide List of Notes");
    lineToolBarA = makeSeparator(frameHeader, QStringLiteral("lineToolBarA"));
    toolButtonAddDocument = makeToolButton(frameHeader, QStringLiteral("toolButtonAddDocument"),
        QStringLiteral(":/addremove/Resources/addremove/navigate_plus_32x32.png"), "New Note",
        QStringLiteral("+"));
    toolButtonPrevious = makeToolButton(frameHeader, QStringLiteral("toolButtonPrevious"),
        QStringLiteral(":/arrows/Resources/arrows/nav_left_32x32.png"), "Previous Note");
    toolButtonNext = makeToolButton(frameHeader, QStringLiteral("toolButtonNext"),
        QStringLiteral(":/arrows/Resources/arrows/nav_right_32x32.png"), "Next Note");
    // Stands in for the page numbers until a real text is set.
    labelPage = new QLabel(QStringLiteral(". / ."), frameHeader);
    labelPage->setObjectName(QStringLiteral("labelPage"));
    toolButtonSetTextEditEditable = makeToolButton(frameHeader,
        QStringLiteral("toolButtonSetTextEditEditable"),
        QStringLiteral(":/misc/Resources/misc/lock_open_32x32.png"), "Set Note Editable On/Off");
    // Makes the button keep its state between clicks. It starts unchecked.
    toolButtonSetTextEditEditable->setCheckable(true);
    lineToolBarB = makeSeparator(frameHeader, QStringLiteral("lineToolBarB"));
    toolButtonInsert = makeToolButton(frameHeader, QStringLiteral("toolButtonInsert"),
        QStringLiteral(":/misc/Resources/misc/clipboard_paste_32x32.png"), "Insert");
    toolButtonTools = makeToolButton(frameHeader, QStringLiteral("toolButtonTools"),
        QStringLiteral(":/font/Resources/font/font_32x32.png"), "Edit Text / Image Size");
    toolButtonPrint = makeToolButton(frameHeader, QStringLiteral("toolButtonPrint"),
        QStringLiteral(":/print/Resources/print/printer_32x32.png"), "Print");
    // The casts give the buttons, the line and the label one common type, which a braced list in a
    // range loop needs. The order in the list is the order on screen, from the left.
    for (QWidget* widget : {static_cast<QWidget*>(toolButtonCollapse), static_cast<QWidget*>(lineToolBarA),
             static_cast<QWidget*>(toolButtonAddDocument), static_cast<QWidget*>(toolButtonPrevious),
             static_cast<QWidget*>(toolButtonNext), static_cast<QWidget*>(labelPage)})
        headerRow->addWidget(widget);
    // Divides the header: moving between notes on the left, working on the note on the right.
    headerRow->addStretch();
    for (QWidget* widget : {static_cast<QWidget*>(toolButtonSetTextEditEditable),
             static_cast<QWidget*>(lineToolBarB), static_cast<QWidget*>(toolButtonInsert),
             static_cast<QWidget*>(toolButtonTools), static_cast<QWidget*>(toolButtonPrint)})
        headerRow->addWidget(widget);
    noteLayout->addWidget(frameHeader, 0, 0);

    frameCentralView = makeFrame(frame, QStringLiteral("frameCentralView"));
    // The only row of the note pane without a fixed height, so it grows and shrinks with the
    // window. With the minimum of 100 the pane needs at least 48 + 100 + 36 = 184 pixels.
    frameCentralView->setMinimumHeight(100);
    frameCentralView->setAcceptDrops(true);
    // The layout stays empty here and is reached through its member. It is not made with makeGrid,
    // so it keeps the default spacing of the style and only loses its margins.
    centralLayout = new QGridLayout(frameCentralView);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->addWidget(frameCentralView, 1, 0);

    frameLink = makeFrame(frame, QStringLiteral("frameLink"));
    frameLink->setFixedHeight(36);
    QHBoxLayout* linkRow = makeRow(frameLink);
    toolButtonChooseFile = makeListButton(frameLink, QStringLiteral("toolButtonChooseFile"),
        QStringLiteral(":/misc/Resources/misc/paperclip_16x16.png"), "Set Link to a Local File");
    lineEditAnchor = new QLineEdit(frameLink);
    lineEditAnchor->setObjectName(QStringLiteral("lineEditAnchor"));
    lineEditAnchor->setFrame(false);
    lineEditAnchor->setPlaceholderText(formText("Set Link here ..."));
    toolButtonSetAnchor = makeListButton(frameLink, QStringLiteral("toolButtonSetAnchor"),
        QStringLiteral(":/misc/Resources/misc/link_right_16x16.png"), "Set Link");
    toolButtonRemoveAnchor = makeListButton(frameLink, QStringLiteral("toolButtonRemoveAnchor"),
        QStringLiteral(":/misc/Resources/misc/link_delete_16x16.png"), "Remove Link");
    linkRow->addWidget(toolButtonChooseFile);
    linkRow->addWidget(lineEditAnchor);
    linkRow->addWidget(toolButtonSetAnchor);
    linkRow->addWidget(toolButtonRemoveAnchor);
    noteLayout->addWidget(frameLink, 2, 0);

    // sizePolicy() returns a copy, so the changed policy has to be set again to take effect. The
    // splitter reads the stretch values 1 and 2 as shares: of 900 pixels about 300 go to the list
    // and 600 to the note, as far as the minimum widths allow.
    QSizePolicy listPolicy = frameDocumentList->sizePolicy();
    listPolicy.setHorizontalStretch(1);
    frameDocumentList->setSizePolicy(listPolicy);
    QSizePolicy notePolicy = frame->sizePolicy();
    notePolicy.setHorizontalStretch(2);
    frame->setSizePolicy(notePolicy);

    // Sets the path of the Tab key, which is not the order on screen: in the link bar the buttons
    // for setting and removing a link come before the button for a file and the input field. This
    // has to stay at the end, when all the widgets exist.
    const QList<QWidget*> focusOrder {tableView, toolButtonCollapse, toolButtonAddDocument,
        toolButtonPrevious, toolButtonNext, toolButtonSetTextEditEditable, toolButtonInsert,
        toolButtonTools, toolButtonPrint, toolButtonSetAnchor, toolButtonRemoveAnchor,
        toolButtonChooseFile, lineEditAnchor, toolButtonAddDocument_2, toolButtonRemoveDocument,
        toolButtonMoveUp, toolButtonMoveDown, toolButtonImport, toolButtonExport};
    // Each call links one widget to the one before it, so the loop starts at 1; the 19 entries
    // give 18 links. A new entry in the list needs no change here.
    for (int i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder.at(i - 1), focusOrder.at(i));
}

} // namespace velmarCoreGui
