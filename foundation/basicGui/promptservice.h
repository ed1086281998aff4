#pragma once

#include <QMessageBox>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QPrinter;
class QWidget;

namespace basicGui {

// Every modal prompt of the program (message boxes, file dialogs, input dialogs) goes
// through the current prompt service, so that tests and batch runs can answer them.
//
// prompts() hands every prompt to the service in force inside a basic::UserWait, so that the
// user's time in it never counts against a time limit. For a script or a command of the remote
// channel (basic::ScriptedCall), a message box that offers no choice (a single button) is a
// notice: it is shown through notice(), its text kept in the call, and the call goes on at once
// with that button as the answer. In an unattended call (a command of the remote channel, where
// nobody may be at the window) no other prompt is shown either: a question answers at once with
// the button that changes nothing (Cancel, else the one that rejects, else No; NoButton when
// the box has none), a chooser with no file, an input, printer or program dialog as cancelled;
// the call keeps a line naming each such prompt (what it asked, which file it asked for and
// what it was answered).
class IPromptService
{
public:
    enum class Icon { Information, Question, Warning, Critical };

    virtual ~IPromptService() = default;

    // A message box with the given buttons; returns the button pressed, or the escape
    // button (NoButton when there is none) when the prompt was dismissed.
    virtual QMessageBox::StandardButton message(QWidget* parent, Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton)
        = 0;

    // A message shown without being run: nothing waits for it; it stays until it is closed.
    virtual void notice(QWidget* parent, Icon icon, const QString& title, const QString& text) = 0;

    // File and folder choosers: an empty text when the user cancelled. A save chooser shows
    // the filter selectedFilter names first and leaves there the one the user chose.
    virtual QString openFileName(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
        = 0;
    virtual QStringList openFileNames(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
        = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter, QString* selectedFilter = nullptr)
        = 0;
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
        = 0;

    // Input dialogs: ok tells whether the user confirmed.
    virtual QString text(
        QWidget* parent, const QString& title, const QString& label, const QString& value, bool* ok)
        = 0;
    virtual QString item(QWidget* parent, const QString& title, const QString& label,
        const QStringList& items, int current, bool editable, bool* ok)
        = 0;
    virtual int integer(QWidget* parent, const QString& title, const QString& label, int value,
        int minimum, int maximum, bool* ok)
        = 0;
    virtual double number(QWidget* parent, const QString& title, const QString& label, double value,
        double minimum, double maximum, int decimals, bool* ok)
        = 0;

    // Printer dialogs on a prepared printer. The page setup and the print dialog answer whether
    // the user accepted; an accepted dialog may have changed the printer's page settings. The
    // preview calls paint for every rendering of the document it needs.
    virtual bool pageSetup(QWidget* parent, QPrinter* printer) = 0;
    virtual bool print(QWidget* parent, const QString& title, QPrinter* printer) = 0;
    virtual void printPreview(QWidget* parent, QPrinter* printer, const QSize& size,
        const std::function<void(QPrinter*)>& paint)
        = 0;

    // A dialog of the program's own, set up by the caller and run modally; returns its result
    // (QDialog::Accepted or QDialog::Rejected). The caller reads the answers from the dialog.
    virtual int runDialog(QDialog* dialog) = 0;
};

// The way to the prompt service in force (the one installed with setPromptService, else the
// widget-based default), with the user's waits and the notices of scripted calls as described
// above.
IPromptService& prompts();

// Installs a service (not owned) and returns the one installed before; null restores the
// widget-based default.
IPromptService* setPromptService(IPromptService* service);

// Shorthands for the common message boxes.
QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text);
QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text);
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace basicGui
