#pragma once

#include <domainBimGui/progresslogdialog.h>

class QPushButton;

namespace domainBimGui {

// The dialog of a project save: an HTML log of numbered step rows, to which status marks and
// the lines of the writers (each behind the current prefix) are appended. At the end the
// caller switches it to its finished state, which runs it modally.
class SavingProgressDialog : public ProgressLogDialog
{
    Q_OBJECT

public:
    explicit SavingProgressDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~SavingProgressDialog() override;

    void setProgress(double fraction) override;
    // The text is HTML, appended behind the prefix.
    void message(const QString& text) override;
    // The text in red, without the prefix.
    void error(const QString& text) override;

    // Appends the prefix and the HTML text, shows the whole log, scrolls it to its end and
    // processes pending events, so that the window stays alive during the save.
    void appendHtml(const QString& text);
    // Adds the text (HTML) as the next numbered row; the first row opens a table and each
    // further row closes the one before. The prefix goes in front of the text in its cell.
    void addLine(const QString& text);
    // Closes the open row: a final line break is dropped.
    void endRow();
    // Closes the open row and table; the next row opens a new table numbered from 1. Nothing
    // when no table is open.
    void endTable();
    void setTitle(const QString& text);
    // The finished state: the status label is hidden, Close shown, the log scrolled to its
    // end, and the dialog runs modally until it closes, by itself after delayMs (above 0)
    // unless the user has started reading the log.
    void finish(int delayMs);
    // The same finished state, shown without being run: nothing waits for the dialog, which
    // stays until it is closed and then deletes itself (see showFinished).
    void finishShown(int delayMs);

    // The whole log as HTML and the number of rows of the open table (0 when none is open).
    const QString& html() const;
    int lineCount() const;

private:
    void showLog();

    QPushButton* m_closeButton = nullptr;
    QString m_html;
    int m_lineCount = 0;
};

} // namespace domainBimGui
