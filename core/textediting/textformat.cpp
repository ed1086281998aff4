/*
 * Applies character formats, list styles and picked colours to the text at a text edit's cursor.
 * The character setters and both colour choosers each fill a format with a single property and
 * pass it to mergeCharFormatOnSelection, so whatever they leave unset stays as it was in the text.
 * List styles go through the paragraph's block format and list format instead. Nothing is kept
 * between calls: the edit holds the state, and its pointer must not be null.
 */
#include "textformat.h"

#include <basicGui/promptservice.h>

#include <QColorDialog>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include <algorithm>

namespace velmarCoreGui {

namespace {

QTextListFormat::Style listStyle(int style)
{
    switch (style) {
    case 2:
        return QTextListFormat::ListCircle;
    case 3:
        return QTextListFormat::ListSquare;
    case 4:
        return QTextListFormat::ListDecimal;
    case 5:
        return QTextListFormat::ListLowerAlpha;
    case 6:
        return QTextListFormat::ListUpperAlpha;
    case 7:
        return QTextListFormat::ListLowerRoman;
    case 8:
        return QTextListFormat::ListUpperRoman;
    default:
        return QTextListFormat::ListDisc;
    }
}

// The colour the user picks in a dialog that starts from the current text colour.
QColor pickColor(QTextEdit* edit, QWidget* parent)
{
    QColorDialog dialog(edit->textColor(), parent);
    if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted)
        return QColor();
    return dialog.selectedColor();
}

} // namespace

void mergeCharFormatOnSelection(QTextEdit* edit, const QTextCharFormat& format)
{
    // textCursor() hands back a copy, so selecting the word below changes the text without
    // altering the selection the user sees.
    QTextCursor cursor = edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    edit->mergeCurrentCharFormat(format);
}

void setTextBold(QTextEdit* edit, bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeCharFormatOnSelection(edit, format);
}

void setTextUnderline(QTextEdit* edit, bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeCharFormatOnSelection(edit, format);
}

void setTextItalic(QTextEdit* edit, bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeCharFormatOnSelection(edit, format);
}

void setTextFamily(QTextEdit* edit, const QString& family)
{
    QTextCharFormat format;
    format.setFontFamily(family);
    mergeCharFormatOnSelection(edit, format);
}

void setTextPointSize(QTextEdit* edit, double size)
{
    if (size <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeCharFormatOnSelection(edit, format);
}

void setTextListStyle(QTextEdit* edit, int style)
{
    QTextCursor cursor = edit->textCursor();
    if (style == 0) {
        // Merging a format without object index would change nothing: the block leaves its
        // list explicitly and keeps the list's indent as its own.
        if (QTextList* list = cursor.currentList()) {
            const int indent = list->format().indent();
            list->remove(cursor.block());
            QTextBlockFormat block = cursor.blockFormat();
            block.setObjectIndex(-1);
            // Undoes the +1 a new list adds to its paragraph's indent: list indent 3 gives
            // paragraph indent 2, and list indent 0 stays at 0 instead of becoming -1.
            block.setIndent(std::max(0, indent - 1));
            cursor.setBlockFormat(block);
        }
        return;
    }
    cursor.beginEditBlock();
    QTextBlockFormat block = cursor.blockFormat();
    QTextListFormat list;
    if (cursor.currentList()) {
        list = cursor.currentList()->format();
    } else {
        // The indent moves instead of being copied, because Qt adds a list's indent to that of its
        // paragraphs: a paragraph at indent 2 gives list indent 3 and drops to 0 itself.
        list.setIndent(block.indent() + 1);
        block.setIndent(0);
        cursor.setBlockFormat(block);
    }
    list.setStyle(listStyle(style));
    // This makes a new list even when the paragraph is already in one, so only the paragraphs the
    // cursor covers take the new style; the others stay in the old list.
    cursor.createList(list);
    cursor.endEditBlock();
}

QColor chooseTextColor(QTextEdit* edit, QWidget* parent)
{
    const QColor color = pickColor(edit, parent);
    // Without this check a cancelled dialog would merge a brush of an invalid colour into the
    // text.
    if (color.isValid()) {
        QTextCharFormat format;
        format.setForeground(color);
        mergeCharFormatOnSelection(edit, format);
    }
    return color;
}

QColor chooseTextBackgroundColor(QTextEdit* edit, QWidget* parent)
{
    const QColor color = pickColor(edit, parent);
    if (color.isValid()) {
        QTextCharFormat format;
        format.setBackground(color);
        mergeCharFormatOnSelection(edit, format);
    }
    return color;
}

} // namespace velmarCoreGui
