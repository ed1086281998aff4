/*
 * Turns each progress report, a number or a text alike, into one appended line of a text widget,
 * then processes pending events so that the line shows. Code run by those events may destroy the
 * browser, which the guarded pointer then reports as null.
 */
#include "textbrowserprogress.h"

#include <QCoreApplication>
#include <QTextEdit>

namespace basicGui {

TextBrowserProgress::TextBrowserProgress(QTextEdit* browser)
    : m_browser(browser)
{
}

void TextBrowserProgress::setProgress(double fraction)
{
    // Six significant digits at most: 0.5 becomes "0.5", one third "0.333333".
    appendLine(QString::number(fraction, 'g', 6));
}

void TextBrowserProgress::message(const QString& text)
{
    appendLine(text);
}

void TextBrowserProgress::error(const QString& text)
{
    appendLine(text);
}

void TextBrowserProgress::setPrefix(const QString& prefix)
{
    m_prefix = prefix;
}

QString TextBrowserProgress::prefix() const
{
    return m_prefix;
}

void TextBrowserProgress::appendLine(const QString& text)
{
    if (m_browser)
        m_browser->append(QStringLiteral("%1%2").arg(m_prefix, text));
    // Let the browser repaint and a Cancel click arrive during long operations.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace basicGui
