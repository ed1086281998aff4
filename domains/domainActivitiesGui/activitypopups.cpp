/*
 * Builds popup windows that offer schedule commands as a column of tool buttons. A common base
 * sets up the window, one frame and its vertical layout; the derived constructors fill it through
 * addLabel and addButton, so the order of the calls is the order on screen. The commands
 * themselves are not carried out here: a click only hides the popup, and the work belongs to the
 * code that connects to the buttons. The create and delete popups keep their buttons in members,
 * while the tools popup finds them by object name, which makes those names part of its interface.
 */
#include "activitypopups.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace domainActivitiesGui {

namespace {

// QLabel derives from QFrame, so the QFrame rule reaches the labels too. The sheet set on the
// inner frame is nearer to them and wins where both set the same property.
const char* const createDeleteStyle = "QFrame\n{\nbackground: #fff;\nborder-bottom: 1px solid "
                                      "#cccccc;\n}\n\nQToolButton\n{\n\tbackground: "
                                      "#fff;\n\tborder: none;\n}\n\nQToolButton:hover\n{\n\t"
                                      "background: #e5f2cc;\n}";
// Differs from the sheet above only in having no bottom border.
const char* const toolsStyle = "QFrame\n{\nbackground: #fff;\n}\n\nQToolButton\n{\n\tbackground: "
                               "#fff;\n\tborder: none;\n}\n\nQToolButton:hover\n{\n\tbackground: "
                               "#e5f2cc;\n}";

} // namespace

// The window has no parent, so no other widget deletes it and its creator owns it. As a Qt::Popup
// it closes when the user clicks outside it.
ActivityPopupForm::ActivityPopupForm(
    const QString& name, const QString& styleSheet, const QSize& size)
    : QWidget(nullptr, Qt::Popup)
{
    setObjectName(name);
    resize(size);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(styleSheet);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setStyleSheet(QStringLiteral(
        "QLabel\n{\n\tbackground: #fff;\n\tborder: 1px solid #ddd;\n\tpadding-left: 6px;\n}\n\n"));
    grid->addWidget(frame, 0, 0);
    // Passing the frame to the constructor installs the layout on it; addLabel and addButton reach
    // it later through m_frame->layout().
    auto* column = new QVBoxLayout(frame);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    // From here on addLabel and addButton can be used. Derived constructors may call them freely,
    // because the base constructor has finished by then.
    m_frame = frame;
}

// Adds a bold caption at the bottom of the column. The frame owns the label; the returned pointer
// is only for access. The fixed height of 28 counts in the window sizes chosen by the derived
// classes.
QWidget* ActivityPopupForm::addLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text, m_frame);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setFixedHeight(28);
    m_frame->layout()->addWidget(label);
    return label;
}

// Adds a command row at the bottom of the column; the frame owns the button. The height of 46
// leaves room for the 32 pixel icon and, like that of the labels, counts in the window sizes.
QToolButton* ActivityPopupForm::addButton(
    const QString& name, const QString& text, const QString& toolTip, const QString& icon)
{
    auto* button = new QToolButton(m_frame);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(46);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_frame->layout()->addWidget(button);
    // Connected before the caller can have the button. Qt calls directly connected slots in the
    // order of connection, so the popup is hidden before the command starts.
    connect(button, &QToolButton::clicked, this, &QWidget::hide);
    return button;
}

// The height of 148 is the sum of the rows: two labels of 28 and two buttons of 46, with no
// spacing or margins. A further row needs a larger size here.
ActivityProjectCreateItemWidget::ActivityProjectCreateItemWidget()
    : ActivityPopupForm(QStringLiteral("ActivityProjectCreateItemWidget"),
        QString::fromLatin1(createDeleteStyle), QSize(277, 148))
{
    addLabel(QStringLiteral("labelModel"), tr("Model"));
    m_createModel = addButton(QStringLiteral("toolButtonCreateModel"), tr("Create Time Schedule"),
        tr("Create new Time Schedule"),
        QStringLiteral(":/items/Resources/items/registry_32x32.png"));
    addLabel(QStringLiteral("labelItems"), tr("Items"));
    m_createTask = addButton(QStringLiteral("toolButtonCreateTask"), tr("Create Task"),
        tr("Create new Task"),
        QStringLiteral(":/activities/Resources/activities/document_gantt_add_32x32.png"));
}

// Has the same rows as the create popup and therefore the same height of 148; only the width
// differs.
DeleteItemWidget::DeleteItemWidget()
    : ActivityPopupForm(
        QStringLiteral("DeleteItemWidget"), QString::fromLatin1(createDeleteStyle), QSize(225, 148))
{
    addLabel(QStringLiteral("labelModel"), tr("Model"));
    m_deleteTaskModel
        = addButton(QStringLiteral("toolButtonDeleteTaskModel"), tr("Delete Time Schedule"),
            QString(), QStringLiteral(":/addremove/Resources/addremove/registry_delete_32x32.png"));
    addLabel(QStringLiteral("labelItems"), tr("Items"));
    m_deleteTask = addButton(QStringLiteral("toolButtonDeleteTask"), tr("Delete Task"), QString(),
        QStringLiteral(":/activities/Resources/activities/document_gantt_delete_32x32.png"));
}

// The height of 564 is again the sum of the rows: three labels of 28 make 84, ten buttons of 46
// make 460 and two separators of 10 make 20. Adding or removing a row changes the sum.
ActivityToolsWidget::ActivityToolsWidget()
    : ActivityPopupForm(
        QStringLiteral("ActivityToolsWidget"), QString::fromLatin1(toolsStyle), QSize(437, 564))
{
    const QString refresh = QStringLiteral(":/arrows/Resources/arrows/refresh_32x32.png");
    // The blue icon goes with the update commands that work on the visible tasks, the other one
    // with the remaining updates.
    const QString refreshBlue = QStringLiteral(":/arrows/Resources/arrows/refresh_blue_32x32.png");
    // Separators have only a minimum height, while labels and buttons are fixed, so extra height
    // in the window goes to the separators.
    const auto line = [this](const QString& name) {
        auto* rule = new QFrame(frame());
        rule->setObjectName(name);
        rule->setMinimumHeight(10);
        frame()->layout()->addWidget(rule);
    };
    addLabel(QStringLiteral("labelItems"), tr("Process Components"));
    // The returned pointers are dropped in this constructor, as the buttons are fetched through
    // button(). Renaming one here without its lookups makes those return null.
    addButton(QStringLiteral("toolButtonUpdateTimeschedule"),
        tr("Recalculate Time Schedule from Dependencies"),
        tr("Recalculate Time Schedule from Dependencies (Process Components and Building "
           "Structure)"),
        refresh);
    addButton(QStringLiteral("toolButtonUpdateTasksFromPc"),
        tr("Update Task Properties from Process Components"),
        tr("Update Properties of Selected Tasks from Process Components"), refresh);
    line(QStringLiteral("line"));
    addButton(QStringLiteral("toolButtonShowPc"), tr("Show Linked Process Components"),
        tr("<html><head/><body><p>Show linked process components (see property "
           "'pc:SourcePc')</p></body></html>"),
        QStringLiteral(":/search/Resources/search/magnifying_glass_32x32.png"));
    addButton(QStringLiteral("toolButtonUpdatePcFromTasks"),
        tr("VISIBLE TASKS : Update Linked PROCESS COMPONENTS from Tasks"),
        tr("<html><head/><body><p><span style=\" font-weight:600;\">Update the following "
           "Properties:</span></p><p>- 'ProductionRate' from "
           "'pc:ActualProductionRate'</p></body></html>"),
        refreshBlue);
    addLabel(QStringLiteral("labelItems_3"), tr("Work"));
    addButton(QStringLiteral("toolButtonUpdateWorkVisible"),
        tr("VISIBLE TASKS : Update Work / Actual Work / Baseline Work"), QString(), refreshBlue);
    addButton(QStringLiteral("toolButtonUpdateWork"),
        tr("ALL TASKS : Update Work / Actual Work / Baseline Work"), QString(), refresh);
    addLabel(QStringLiteral("labelItems_2"), tr("Copy Dates and Duration"));
    // The names of the copy buttons for visible tasks differ from those for all tasks only by the
    // suffix VISIBLE, so a lookup without it gets the button for the whole schedule.
    addButton(QStringLiteral("toolButtonCopyToBaselineVISIBLE"),
        tr("VISIBLE TASKS : Copy Start/Finish/Duration/Work to BASELINE"),
        tr("Copy Start, Finish, Duration and Work to Baseline Start, Baseline Finish, etc. of "
           "visible Tasks"),
        QStringLiteral(":/arrows/Resources/arrows/arrow_left_blue_32x32.png"));
    addButton(QStringLiteral("toolButtonCopyToActualVISIBLE"),
        tr("VISIBLE TASKS : Copy Start/Finish/Duration/Work to ACTUAL"),
        tr("Copy Start, Finish, Duration and Work to Actual Start, Actual Finish, etc. of "
           "visible Tasks"),
        QStringLiteral(":/arrows/Resources/arrows/arrow_right_blue_32x32.png"));
    line(QStringLiteral("line_2"));
    addButton(QStringLiteral("toolButtonCopyToBaseline"),
        tr("ALL TASKS : Copy Start/Finish/Duration/Work to BASELINE"),
        tr("Copy Start, Finish, Duration and Work to Baseline Start, Baseline Finish, etc. of all "
           "Tasks"),
        QStringLiteral(":/arrows/Resources/arrows/arrow_left_red_32x32.png"));
    addButton(QStringLiteral("toolButtonCopyToActual"),
        tr("ALL TASKS : Copy Start/Finish/Duration/Work to ACTUAL"),
        tr("Copy Start, Finish, Duration and Work to Actual Start, Actual Finish, etc. of all "
           "Tasks"),
        QStringLiteral(":/arrows/Resources/arrows/arrow_right_green_32x32.png"));
}

// The search is recursive, which it must be because the buttons are children of the inner frame.
// The name has to match exactly, including case; an unknown one gives null at run time, so check
// the result before connecting to it.
QToolButton* ActivityToolsWidget::button(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

} // namespace domainActivitiesGui
