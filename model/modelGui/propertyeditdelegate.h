#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QCompleter;
class QLineEdit;
class QToolButton;

namespace modelGui {

// Edits a property cell as text in a line edit that offers completion words (formulas such
// as "=SUM", references to properties) for the word at the cursor. Only a changed text is
// written back to the model.
class PropertyEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PropertyEditDelegate(QObject* parent = nullptr);
    ~PropertyEditDelegate() override;

    // The owner sets the completer's model (the words); without one nothing is offered.
    QCompleter* completer() const { return m_completer; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

    // The part of the text before the cursor after its last blank.
    static QString wordAtCursor(const QString& text, int cursor);

private slots:
    void onTextChanged(const QString& text);
    void onTextActivated(const QString& entry);

private:
    QCompleter* m_completer;
    mutable QPointer<QLineEdit> m_editor;
    mutable QString m_startText;
};

// The popup of a domain tree's header context menu: first selected, first visible and the
// column configuration. Each button hides the popup; the panel connects them further.
class TableActionsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TableActionsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    QToolButton* getFirstSelectedButton() const { return m_firstSelected; }
    QToolButton* getFirstVisibleButton() const { return m_firstVisible; }
    QToolButton* getConfigureColumnsButton() const { return m_configureColumns; }
    void setHierarchy(QObject* hierarchy) { m_hierarchy = hierarchy; }
    QObject* hierarchy() const { return m_hierarchy; }

private:
    QPointer<QObject> m_hierarchy;
    QToolButton* m_firstSelected;
    QToolButton* m_firstVisible;
    QToolButton* m_configureColumns;
};

} // namespace modelGui
