/*
 * Edits a cell in a line edit with word completion and builds a popup of three tool buttons.
 * createEditor ties the one shared completer to the new line edit, setEditorData fills it and
 * remembers the start text, and setModelData compares against that text before it writes. While
 * the user types, onTextChanged looks up the word at the cursor, and onTextActivated inserts the
 * chosen entry there. Completion thus relies on the editor that createEditor stored last.
 */
#include "propertyeditdelegate.h"

#include <basicGui/editorheight.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace modelGui {

PropertyEditDelegate::PropertyEditDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_completer(new QCompleter)
{
    // The completer gets no parent here, so the destructor has to delete it.
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_completer, QOverload<const QString&>::of(&QCompleter::activated), this,
        &PropertyEditDelegate::onTextActivated);
}

PropertyEditDelegate::~PropertyEditDelegate()
{
    delete m_completer;
}

QWidget* PropertyEditDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    if (basicGui::editorMinimumHeight() > 0)
        editor->setMinimumHeight(basicGui::editorMinimumHeight());
    // The completer is tied by setWidget instead of QLineEdit::setCompleter, which would complete
    // the whole text and not just the word at the cursor.
    m_completer->setWidget(editor);
    connect(editor, &QLineEdit::textChanged, this, &PropertyEditDelegate::onTextChanged);
    m_editor = editor;
    return editor;
}

void PropertyEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    // The start text is kept before setText, whose textChanged signal already runs onTextChanged
    // for a non-empty text.
    m_startText = index.data(Qt::EditRole).toString();
    line->setText(m_startText);
}

void PropertyEditDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || !model || line->text() == m_startText)
        return;
    model->setData(index, QVariant(line->text()), Qt::EditRole);
}

void PropertyEditDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!(index.flags() & Qt::ItemIsUserCheckable)) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    // Keeps the check box and icon of a checkable cell uncovered. With the left edge at 100, a
    // check state moves it to 120, and a 16 wide icon on the left moves it on to 140.
    QRect rect = option.rect;
    if (index.data(Qt::CheckStateRole).isValid() && rect.width() > 20)
        rect.setLeft(rect.left() + 20);
    if (option.decorationSize.isValid()) {
        if (option.decorationPosition == QStyleOptionViewItem::Left)
            rect.setLeft(rect.left() + option.decorationSize.width() + 4);
        else if (option.decorationPosition == QStyleOptionViewItem::Right)
            rect.setRight(rect.right() - option.decorationSize.width() - 4);
    }
    editor->setGeometry(rect);
}

QString PropertyEditDelegate::wordAtCursor(const QString& text, int cursor)
{
    const QString before = text.left(cursor);
    // Without a blank, lastIndexOf gives -1 and the whole part before the cursor is the word. For
    // "= Wid" with the cursor at 5 the blank is at 1, so the word is "Wid"; right after a blank it
    // is empty.
    return before.mid(before.lastIndexOf(QLatin1Char(' ')) + 1);
}

void PropertyEditDelegate::onTextChanged(const QString& text)
{
    if (!m_completer->model() || !m_editor)
        return;
    const QString word = wordAtCursor(text, m_editor->cursorPosition());
    // One letter is too little to open the list, except "=", which starts a formula.
    if (word.size() >= 2 || word == QLatin1String("=")) {
        m_completer->setCompletionPrefix(word);
        if (m_completer->completionCount() > 0) {
            QAbstractItemView* popup = m_completer->popup();
            popup->move(m_editor->mapToGlobal(QPoint(0, m_editor->height())));
            m_completer->complete();
            return;
        }
    }
    m_completer->popup()->hide();
}

void PropertyEditDelegate::onTextActivated(const QString& entry)
{
    if (!m_editor)
        return;
    // With "=SU" before the cursor and the entry "=SUM", "M" is inserted. After a blank the word
    // is empty and the whole entry goes in.
    const QString word = wordAtCursor(m_editor->text(), m_editor->cursorPosition());
    QString rest = entry;
    if (!word.isEmpty())
        rest.remove(word, Qt::CaseSensitive);
    m_editor->insert(rest);
    m_completer->popup()->hide();
}

TableActionsWidget::TableActionsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("TableActionsWidget"));
    resize(422, 66);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMaximumHeight(74);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);
    // Qt runs slots in the order of their connection, so this hide comes before whatever a caller
    // connects to the button later.
    const auto button = [this, frame, row](const QString& name, const QString& text,
                            const QString& toolTip, const QString& icon) {
        auto* tool = new QToolButton(frame);
        tool->setObjectName(name);
        tool->setText(text);
        tool->setToolTip(toolTip);
        tool->setIcon(QIcon(icon));
        tool->setIconSize(QSize(32, 32));
        tool->setMinimumSize(140, 64);
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tool->setAutoRaise(true);
        connect(tool, &QToolButton::clicked, this, &QWidget::hide);
        row->addWidget(tool);
        return tool;
    };
    m_firstSelected = button(QStringLiteral("toolButtonScrollToFirstSelected"),
        tr("First Selected"), tr("Scroll to first selected element in tree view"),
        QStringLiteral(":/showhide/Resources/showhide/tree_scroll_to_first_selected_32x32.png"));
    m_firstVisible = button(QStringLiteral("toolButtonScrollToFirstVisible"), tr("First Visible"),
        tr("Scroll to first visible element in tree view"),
        QStringLiteral(":/showhide/Resources/showhide/tree_scroll_to_first_visible_32x32.png"));
    m_configureColumns = button(QStringLiteral("toolButtonConfigureColumns"),
        tr("Configure Columns"), tr("Choose visible columns"),
        QStringLiteral(":/options/Resources/options/table_selection_column_32x32.png"));
}

} // namespace modelGui
