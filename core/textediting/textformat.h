#pragma once

#include <QColor>
#include <QString>

class QTextCharFormat;
class QTextEdit;
class QWidget;

namespace velmarCoreGui {

// One formatting step each on the text cursor of a text edit. A character format goes to the
// selection, or to the word under the cursor when nothing is selected, and to the edit's
// current character format, so that text typed next carries it too.
void mergeCharFormatOnSelection(QTextEdit* edit, const QTextCharFormat& format);
// Font weight 75 when on, 50 when off.
void setTextBold(QTextEdit* edit, bool on);
void setTextUnderline(QTextEdit* edit, bool on);
void setTextItalic(QTextEdit* edit, bool on);
void setTextFamily(QTextEdit* edit, const QString& family);
// Sizes of 0 and below change nothing.
void setTextPointSize(QTextEdit* edit, double size);
// Style 0 takes the cursor's paragraph out of its list (it keeps the indent it had before); 1 disc,
// 2 circle, 3 square, 4 decimal, 5 and 6 lower and upper letters, 7 and 8 lower and upper Roman
// numbers, anything else disc. A paragraph in a list keeps the list's indent; one outside a list
// moves its indent to the new list. One undo step.
void setTextListStyle(QTextEdit* edit, int style);
// A colour dialog that starts from the current text colour; a chosen colour becomes the text
// (background) colour. The answer is invalid when the dialog was cancelled.
QColor chooseTextColor(QTextEdit* edit, QWidget* parent);
QColor chooseTextBackgroundColor(QTextEdit* edit, QWidget* parent);

} // namespace velmarCoreGui
