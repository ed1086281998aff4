/*
 * Connects the two table-cell editors to their forms. Each widget is an event filter on its own
 * field and so sees key presses before the field does; isShortcut hands them to applyShortcut, and
 * a key that was applied goes no further. The clear button runs setDirty, which sets the flag
 * before it emits finishEditing, so that a receiver committing the edit finds isCleared() true.
 */
#include "dateeditwidgets.h"

#include "ui_dateeditwidget.h"
#include "ui_datetimeeditwidget.h"

#include <basic/displaydates.h>

#include <QKeyEvent>

namespace basicGui {
namespace {

// Applies a shortcut key to the field; false when the key is none of them. Only the key
// counts, so that the shortcuts work with any modifier (the keypad's + and - among them).
bool applyShortcut(QDateTimeEdit* field, int key, bool withTimeKeys)
{
    const QDate today = QDate::currentDate();
    switch (key) {
    case Qt::Key_H:
        // In the date editor H, J and T all lead to today's date; the time set here matters to the
        // date-time editor.
        field->setDateTime(QDateTime(today, QTime(8, 0)));
        return true;
    case Qt::Key_J:
        field->setDateTime(QDateTime::currentDateTime());
        return true;
    case Qt::Key_T:
        field->setDate(today);
        return true;
    case Qt::Key_Z:
        // False lets the key go on to the field as ordinary input.
        if (!withTimeKeys)
            return false;
        field->setDateTime(QDateTime(field->date(), QTime::currentTime()));
        return true;
    case Qt::Key_Plus:
        // addDays follows the calendar and keeps the time of day: 31 January 10:30 becomes 1
        // February 10:30.
        field->setDateTime(field->dateTime().addDays(1));
        return true;
    case Qt::Key_Minus:
        field->setDateTime(field->dateTime().addDays(-1));
        return true;
    default:
        return false;
    }
}

bool isShortcut(QObject* watched, QDateTimeEdit* field, QEvent* event, bool withTimeKeys)
{
    // The order matters: the cast to QKeyEvent is valid only after the type test, and
    // applyShortcut changes the field as a side effect.
    return watched == field && event->type() == QEvent::KeyPress
        && applyShortcut(field, static_cast<QKeyEvent*>(event)->key(), withTimeKeys);
}

} // namespace

DateEditWidget::DateEditWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DateEditWidget>())
{
    m_ui->setupUi(this);
    m_ui->dateEdit->setDisplayFormat(basic::displayDateFormat());
    m_ui->dateEdit->installEventFilter(this);
    // Focus given to the widget goes to the field, so typing and shortcuts work without a click.
    setFocusProxy(m_ui->dateEdit);
    connect(m_ui->toolButtonClear, &QToolButton::clicked, this, &DateEditWidget::setDirty);
}

DateEditWidget::~DateEditWidget() = default;

QDateEdit* DateEditWidget::dateEdit() const
{
    return m_ui->dateEdit;
}

bool DateEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (isShortcut(watched, m_ui->dateEdit, event, false))
        return true;
    return QWidget::eventFilter(watched, event);
}

void DateEditWidget::setDirty()
{
    m_cleared = true;
    m_ui->dateEdit->setFocus();
    emit finishEditing(this);
}

DateTimeEditWidget::DateTimeEditWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DateTimeEditWidget>())
{
    m_ui->setupUi(this);
    m_ui->dateTimeEdit->setDisplayFormat(basic::displayDateTimeFormat());
    m_ui->dateTimeEdit->installEventFilter(this);
    setFocusProxy(m_ui->dateTimeEdit);
    connect(m_ui->toolButtonClear, &QToolButton::clicked, this, &DateTimeEditWidget::setDirty);
}

DateTimeEditWidget::~DateTimeEditWidget() = default;

QDateTimeEdit* DateTimeEditWidget::dateTimeEdit() const
{
    return m_ui->dateTimeEdit;
}

bool DateTimeEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (isShortcut(watched, m_ui->dateTimeEdit, event, true))
        return true;
    return QWidget::eventFilter(watched, event);
}

void DateTimeEditWidget::setDirty()
{
    m_cleared = true;
    m_ui->dateTimeEdit->setFocus();
    emit finishEditing(this);
}

} // namespace basicGui
