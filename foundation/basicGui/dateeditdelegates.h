#pragma once

#include <QDateTime>
#include <QStyledItemDelegate>

namespace basicGui {

// Item delegates that edit date (and date-time) cells with the compact editors. A cleared
// editor writes an empty text into the model; otherwise the field's QDate (QDateTime).
class DateEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DateEditDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    // An invalid cell value leaves the field at the date it has.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

public slots:
    // Commits the editor's value and closes it.
    void onFinishEditing(QWidget* editor);
};

class DateTimeEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The editor of a cell without a valid value starts at 08:00 of the day the delegate
    // was made.
    explicit DateTimeEditDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

public slots:
    void onFinishEditing(QWidget* editor);

private:
    QDateTime m_defaultDateTime;
};

} // namespace basicGui
