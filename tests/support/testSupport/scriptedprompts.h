#pragma once

#include <basicGui/promptservice.h>

#include <QQueue>
#include <QStringList>
#include <QVariant>

class QFileDialog;

namespace testSupport {

// A prompt service that answers from a queue the test fills beforehand. Every prompt is
// recorded by its title; a prompt with no queued answer is answered as cancelled (escape
// button, empty text, ok false) and counted in unexpectedPrompts().
class ScriptedPrompts : public basicGui::IPromptService
{
public:
    ScriptedPrompts() = default;

    // Queues the next answer: a QMessageBox::StandardButton (as int) for message boxes, a
    // QString or QStringList for choosers and text input, an int or double for numbers, for
    // the page setup and print dialogs a bool (accepted or not) or a QPageLayout that the
    // dialog puts on the printer before it is accepted. The print preview needs no answer: it
    // is recorded as "Print Preview" and paints the document once. A dialog of the program's
    // own is recorded by its window title and answered by a bool (accepted or rejected) or by
    // a QVariantMap that fills the dialog's child widgets by object name (a QString for a line
    // edit or, as plain text, a text edit, a bool for a checkable button) before it is
    // accepted; true for a push button clicks that button last instead, so that the dialog
    // answers by its own slot. A name that no such child has counts as an unexpected prompt.
    void enqueue(const QVariant& answer) { m_answers.enqueue(answer); }
    // A user who thinks before every answer: each prompt processes the thread's events for
    // that many milliseconds of the real clock before it answers (0, the start, answers at
    // once).
    void setThinkingTime(int milliseconds) { m_thinkingTime = milliseconds; }
    // A user at the window: message boxes, the open and save choosers and the program's own
    // dialogs are shown as the program would show them, modal, and answered from inside them
    // once the thinking time has passed, as the user presses the button then. A dialog that
    // closes by itself before (a time limit, the end of what opened it) keeps the answer it
    // closed with. The other prompts answer from the queue after the thinking time.
    void setShownDialogs(bool shown) { m_shownDialogs = shown; }

    const QStringList& askedTitles() const { return m_titles; }
    const QStringList& askedTexts() const { return m_texts; }
    // The folder or file name that each save-file dialog proposed, in order.
    const QStringList& proposedSaveNames() const { return m_proposedSaveNames; }
    // The folder and the filter that each open-file dialog started with, in order.
    const QStringList& openFolders() const { return m_openFolders; }
    const QStringList& openFilters() const { return m_openFilters; }
    // The notices shown without being run, as "<title>: <text>", in order; each is recorded in
    // askedTitles() and askedTexts() too, and takes no answer.
    const QStringList& notices() const { return m_notices; }
    int unexpectedPrompts() const { return m_unexpected; }
    int pendingAnswers() const { return m_answers.size(); }
    void clear();

    QMessageBox::StandardButton message(QWidget* parent, Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton) override;
    void notice(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter) override;
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter, QString* selectedFilter = nullptr) override;
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    QString text(QWidget* parent, const QString& title, const QString& label, const QString& value,
        bool* ok) override;
    QString item(QWidget* parent, const QString& title, const QString& label,
        const QStringList& items, int current, bool editable, bool* ok) override;
    int integer(QWidget* parent, const QString& title, const QString& label, int value, int minimum,
        int maximum, bool* ok) override;
    double number(QWidget* parent, const QString& title, const QString& label, double value,
        double minimum, double maximum, int decimals, bool* ok) override;
    bool pageSetup(QWidget* parent, QPrinter* printer) override;
    bool print(QWidget* parent, const QString& title, QPrinter* printer) override;
    void printPreview(QWidget* parent, QPrinter* printer, const QSize& size,
        const std::function<void(QPrinter*)>& paint) override;
    int runDialog(QDialog* dialog) override;

private:
    // Records the prompt and takes the next answer; an invalid QVariant when none is queued.
    // The thinking time passes first unless the prompt is shown, where it passes inside it.
    QVariant take(const QString& title, const QString& text, bool shown = false);
    // Runs the shown dialog modally; answer acts in it once the thinking time has passed, if
    // it is still open then.
    int runShown(QDialog* dialog, const std::function<void()>& answer);
    // The chooser as the program shows it where the desktop gives it no dialog of its own,
    // with the file the user takes: typed, and the dialog closed as by its button; a name it
    // does not take leaves it open for no one, so it is cancelled then.
    QString chooseShown(QFileDialog& dialog, const QString& chosen);
    // Fills a dialog of the program's own from the answer and accepts or rejects it.
    void answerDialog(QDialog* dialog, const QVariant& answer);
    // A printer dialog's answer: a queued page layout is put on the printer.
    bool acceptPrinterDialog(const QString& title, QPrinter* printer);

    QQueue<QVariant> m_answers;
    QStringList m_titles;
    QStringList m_texts;
    QStringList m_proposedSaveNames;
    QStringList m_openFolders;
    QStringList m_openFilters;
    QStringList m_notices;
    int m_unexpected = 0;
    int m_thinkingTime = 0;
    bool m_shownDialogs = false;
};

// Installs a ScriptedPrompts for the lifetime of the object and restores the service that
// was installed before.
class ScopedPrompts : public ScriptedPrompts
{
public:
    ScopedPrompts();
    ~ScopedPrompts() override;

private:
    basicGui::IPromptService* m_previous = nullptr;
};

} // namespace testSupport
