/*
 * Builds a popup made of a four-column grid in which three header rows alternate with three rows
 * of buttons. The constructor does all of this once: addHeader places a caption itself, while
 * largeButton and stepButtons return a finished piece that the constructor puts into a cell of
 * m_grid. Pointers to the buttons are kept in members, so that code holding the popup can reach
 * them through the getters and connect its own slots. The only behaviour wired up here is that a
 * click on a button made by largeButton hides the popup.
 */
#include "findelementswidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace modelGui {

namespace {

// Prefixes of resource paths. Both end in a slash because the constructor appends a bare file name
// to them.
const QString ShowHide = QStringLiteral(":/showhide/Resources/showhide/");
const QString Search = QStringLiteral(":/search/Resources/search/");

} // namespace

// Rows 0, 2 and 4 hold the headers and rows 1, 3 and 5 the buttons below them, so a further group
// would start at row 6. The outer layout and the frame come first, because addHeader already uses
// m_grid.
FindElementsWidget::FindElementsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("FindElementsWidget"));
    setWindowTitle(tr("Form"));
    resize(492, 290);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    // Passing the frame makes this the frame's own layout. Widgets added to it are therefore
    // reparented to the frame, although the helpers create them with the popup as parent, and Qt
    // deletes them together with it.
    m_grid = new QGridLayout(frame);

    // The shape of the icon size matters as well as its extent: largeButton gives a fixed minimum
    // size only to buttons with a square icon.
    const QSize large(32, 32);
    const QSize wide(64, 32);
    addHeader(0, QStringLiteral("labelSelectedElements"), tr("Find Selected Elements"));
    m_firstSelected = largeButton(QStringLiteral("toolButtonScrollToFirstSelected"),
        tr("First Selected"), tr("Scroll to first selected object in tree view"),
        ShowHide + QStringLiteral("tree_scroll_to_first_selected_32x32.png"), large);
    m_grid->addWidget(m_firstSelected, 1, 0);
    // Both arrows share one cell. stepButtons sets the two members through its reference
    // parameters, so they are null until this call has run.
    m_grid->addWidget(stepButtons(QStringLiteral("frameSelNextPrev"), m_previousSelected,
                          m_nextSelected, QStringLiteral("toolButtonScrollToPreviousSelected"),
                          QStringLiteral("toolButtonScrollToNextSelected"),
                          tr("Scroll to previous selected object in tree view"),
                          tr("Scroll to next selected object in tree view")),
        1, 1);
    m_lastSelected = largeButton(QStringLiteral("toolButtonScrollToLastSelected"),
        tr("Last Selected"), tr("Scroll to last selected object in tree view"),
        ShowHide + QStringLiteral("tree_scroll_to_next_selected_32x32.png"), large);
    m_grid->addWidget(m_lastSelected, 1, 2);
    m_clearSelection = largeButton(QStringLiteral("toolButtonClearSelection"),
        tr("Clear Selection"), tr("Clear selection of all objects"),
        ShowHide + QStringLiteral("elements_tree_clear_selection_32x32.png"), large);
    m_grid->addWidget(m_clearSelection, 1, 3);

    addHeader(2, QStringLiteral("labelVisibleElements"), tr("Find Visible Elements"));
    m_firstVisible = largeButton(QStringLiteral("toolButtonScrollToFirstVisible"),
        tr("First Visible"), tr("Scroll to first visible object in tree view"),
        ShowHide + QStringLiteral("tree_scroll_to_first_visible_32x32.png"), large);
    m_grid->addWidget(m_firstVisible, 3, 0);
    m_grid->addWidget(stepButtons(QStringLiteral("frameVisNextPrev"), m_previousVisible,
                          m_nextVisible, QStringLiteral("toolButtonScrollToPreviousVisible"),
                          QStringLiteral("toolButtonScrollToNextVisible"),
                          tr("Scroll to previous visible object in tree view"),
                          tr("Scroll to next visible object in tree view")),
        3, 1);
    m_lastVisible = largeButton(QStringLiteral("toolButtonScrollToLastVisible"),
        tr("Last Visible"), tr("Scroll to last visible object in tree view"),
        ShowHide + QStringLiteral("tree_scroll_to_next_visible_32x32.png"), large);
    m_grid->addWidget(m_lastVisible, 3, 2);
    // The icon size decides how large the picture is drawn, so this button matches its neighbours
    // at 32x32 although its file name says 64x64.
    m_showAll = largeButton(QStringLiteral("toolButtonShowAll"), tr("Show All"),
        tr("Show all objects in tree view"), ShowHide + QStringLiteral("tree_show_all_64x64.png"),
        large);
    m_grid->addWidget(m_showAll, 3, 3);

    addHeader(4, QStringLiteral("labelSelectedElements_2"), tr("Isolate / Select Elements"));
    m_showLinkedOfVisible = largeButton(QStringLiteral("toolButtonShowObjectsOfVisibleTasks"),
        tr("Isolate Linked Objects"), tr("Isolate 3D-Objects Linked to Visible Items"),
        Search + QStringLiteral("show_visible_from_tree_64x32.png"), wide);
    // This row has no arrow pair, so column 1 stays empty and the three wide buttons keep to
    // columns 0, 2 and 3, in line with the large buttons above.
    m_grid->addWidget(m_showLinkedOfVisible, 5, 0);
    m_isolateLinked = largeButton(QStringLiteral("toolButtonIsolateLinked"),
        tr("Isolate From Linked"), tr("Show Items which are linked to Selected Objects"),
        Search + QStringLiteral("show_treeitems_from_selected_64x32.png"), wide);
    m_grid->addWidget(m_isolateLinked, 5, 2);
    m_selectLinked = largeButton(QStringLiteral("toolButtonSelectedLinked"),
        tr("Select From Linked"), tr("Find and select Items linked with Selected Objects"),
        Search + QStringLiteral("select_treeitems_from_selected_64x32.png"), wide);
    m_grid->addWidget(m_selectLinked, 5, 3);
}

// The label covers one row and all four columns, so a long caption does not widen the first column
// alone. Its cell is set here, and the caller only has to leave that row free.
void FindElementsWidget::addHeader(int row, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setMinimumHeight(32);
    m_grid->addWidget(label, row, 0, 1, 4);
}

// Creates the button but does not place it: the caller stores the pointer and adds it to the grid.
// The object name lets style sheets and findChild address the button.
QToolButton* FindElementsWidget::largeButton(const QString& name, const QString& text,
    const QString& toolTip, const QString& icon, const QSize& iconSize)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(icon));
    button->setIconSize(iconSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A 32x32 icon passes this test and gets at least 140x64 pixels; a 64x32 icon does not, and
    // its button takes its size from icon and text.
    if (iconSize.width() == iconSize.height())
        button->setMinimumSize(140, 64);
    // This connection is made during construction, and Qt calls directly connected slots in the
    // order of connection. A slot connected later through a getter thus runs when the popup is
    // already hidden.
    connect(button, &QToolButton::clicked, this, &QWidget::hide);
    return button;
}

// Returns the frame that holds both arrows and hands the arrows back through previous and next.
// They are children of that frame and live as long as it does. Neither is connected to hide, which
// keeps the popup open while the user steps.
QWidget* FindElementsWidget::stepButtons(const QString& frameName, QToolButton*& previous,
    QToolButton*& next, const QString& previousName, const QString& nextName,
    const QString& previousTip, const QString& nextTip)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(frameName);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    previous = new QToolButton(frame);
    next = new QToolButton(frame);
    previous->setObjectName(previousName);
    next->setObjectName(nextName);
    previous->setToolTip(previousTip);
    next->setToolTip(nextTip);
    previous->setArrowType(Qt::UpArrow);
    next->setArrowType(Qt::DownArrow);
    // Previous comes first and so sits on top. Two buttons of 32 pixels without spacing or margins
    // make 64, the minimum height of the large buttons beside them.
    for (QToolButton* button : {previous, next}) {
        button->setFixedHeight(32);
        button->setMinimumWidth(64);
        layout->addWidget(button);
    }
    return frame;
}

} // namespace modelGui
