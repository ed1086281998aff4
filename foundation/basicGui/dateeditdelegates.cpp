/*
 * Lets item views edit dates and date-times in place. createEditor makes the compact widget,
 * setEditorData fills it from the cell's edit role, and setModelData writes back the field's value
 * or, after a clear, an empty text. The widget's finishEditing signal leads to onFinishEditing,
 * which commits and then closes, so a click on the clear button reaches the model without a
 * further key press.
 */
#include "dateeditdelegates.h"

#include "dateeditwidgets.h"
#include "editorheight.h"

#include <QDateEdit>

namespace basicGui {
namespace {

void applyMinimumHeight(QWidget* editor)
{
    // The height is read when an editor is made, so a later change reaches only editors created
    // afterwards.
    if (editorMinimumHeight() > 0)
        editor->setMinimumHeight(editorMinimumHeight());
}

} // namespace

DateEditDelegate::DateEditDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* DateEditDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new DateEditWidget(parent);
    editor->dateEdit()->setCalendarPopup(true);
    applyMinimumHeight(editor);
    // createEditor is const, but connecting to a non-const slot needs a non-const receiver, hence
    // the cast.
    connect(editor, &DateEditWidget::finishEditing, const_cast<DateEditDelegate*>(this),
        &DateEditDelegate::onFinishEditing);
    return editor;
}

void DateEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QDateTime value = index.data(Qt::EditRole).toDateTime();
    if (auto* dateEditor = qobject_cast<DateEditWidget*>(editor); dateEditor && value.isValid())
        dateEditor->dateEdit()->setDate(value.date());
}

void DateEditDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* dateEditor = qobject_cast<DateEditWidget*>(editor);
    // An editor of another type gives a null cast, and the model is left untouched.
    if (!dateEditor)
        return;
    model->setData(index,
        dateEditor->isCleared() ? QVariant(QString()) : QVariant(dateEditor->dateEdit()->date()),
        Qt::EditRole);
}

void DateEditDelegate::onFinishEditing(QWidget* editor)
{
    // commitData makes the view call setModelData on this editor, so it has to come before the
    // editor is closed.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

DateTimeEditDelegate::DateTimeEditDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_defaultDateTime(QDate::currentDate(), QTime(8, 0))
{
}

QWidget* DateTimeEditDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new DateTimeEditWidget(parent);
    editor->dateTimeEdit()->setCalendarPopup(true);
    applyMinimumHeight(editor);
    connect(editor, &DateTimeEditWidget::finishEditing, const_cast<DateTimeEditDelegate*>(this),
        &DateTimeEditDelegate::onFinishEditing);
    return editor;
}

void DateTimeEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QDateTime value = index.data(Qt::EditRole).toDateTime();
    // The date delegate leaves its field alone here; this one puts in the default, so committing
    // the editor unchanged writes that default into the cell.
    if (!value.isValid())
        value = m_defaultDateTime;
    if (auto* dateTimeEditor = qobject_cast<DateTimeEditWidget*>(editor))
        dateTimeEditor->dateTimeEdit()->setDateTime(value);
}

void DateTimeEditDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* dateTimeEditor = qobject_cast<DateTimeEditWidget*>(editor);
    if (!dateTimeEditor)
        return;
    model->setData(index,
        dateTimeEditor->isCleared() ? QVariant(QString())
                                    : QVariant(dateTimeEditor->dateTimeEdit()->dateTime()),
        Qt::EditRole);
}

void DateTimeEditDelegate::onFinishEditing(QWidget* editor)
{
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

} // namespace basicGui
