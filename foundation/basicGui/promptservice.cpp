#include "promptservice.h"

#include <basic/scriptedcall.h>
#include <basic/userwait.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace basicGui {
namespace {

// The nearest folder of path that exists (path itself when it does). A chooser started on a
// missing folder would open somewhere else with the folder's name typed into its name field,
// where every name the user types is appended to it.
QString nearestExistingFolder(const QString& path)
{
    QString folder = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    return folder;
}

// Where an open or folder chooser starts: the folder or file given when it exists, else the
// nearest folder above it that does.
QString openStart(const QString& dir)
{
    return dir.isEmpty() || QFileInfo::exists(dir) ? dir : nearestExistingFolder(dir);
}

// Where a save chooser starts: the proposed file keeps its name in the nearest existing folder.
QString saveStart(const QString& proposed)
{
    if (proposed.isEmpty() || QFileInfo::exists(proposed))
        return proposed;
    const QFileInfo info(proposed);
    if (QFileInfo(info.absolutePath()).isDir())
        return proposed;
    return nearestExistingFolder(info.absolutePath()) + QLatin1Char('/') + info.fileName();
}

// The window a prompt stands over, never a panel in it: a prompt parented to a panel would
// take the panel's style sheet as its own, and its buttons would look like the panel's.
QWidget* windowOf(QWidget* parent)
{
    return parent ? parent->window() : nullptr;
}

// Shows real dialogs; the service used when nothing else is installed.
class WidgetPromptService : public IPromptService
{
public:
    QMessageBox::StandardButton message(QWidget* parent, Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton) override
    {
        switch (icon) {
        case Icon::Information:
            return QMessageBox::information(windowOf(parent), title, text, buttons, defaultButton);
        case Icon::Question:
            return QMessageBox::question(windowOf(parent), title, text, buttons, defaultButton);
        case Icon::Warning:
            return QMessageBox::warning(windowOf(parent), title, text, buttons, defaultButton);
        case Icon::Critical:
            return QMessageBox::critical(windowOf(parent), title, text, buttons, defaultButton);
        }
        return QMessageBox::NoButton;
    }

    // One notice stands at a time: the next one takes its place, so that the notices of
    // scripts and remote calls nobody watches never pile up on the screen.
    void notice(QWidget* parent, Icon icon, const QString& title, const QString& text) override
    {
        static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Question,
            QMessageBox::Warning, QMessageBox::Critical};
        QWidget* window = windowOf(parent);
        if (m_notice && m_notice->parentWidget() != window)
            m_notice->close();
        if (!m_notice) {
            m_notice = new QMessageBox(window);
            m_notice->setAttribute(Qt::WA_DeleteOnClose);
            m_notice->setWindowModality(Qt::NonModal);
            m_notice->setStandardButtons(QMessageBox::Ok);
        }
        m_notice->setIcon(icons[int(icon)]);
        m_notice->setWindowTitle(title);
        m_notice->setText(text);
        m_notice->show();
        m_notice->raise();
    }

    QString openFileName(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(windowOf(parent), caption, openStart(dir), filter);
    }

    QStringList openFileNames(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(windowOf(parent), caption, openStart(dir), filter);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter, QString* selectedFilter) override
    {
        return QFileDialog::getSaveFileName(
            windowOf(parent), caption, saveStart(dir), filter, selectedFilter);
    }

    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(windowOf(parent), caption, openStart(dir));
    }

    QString text(QWidget* parent, const QString& title, const QString& label, const QString& value,
        bool* ok) override
    {
        return QInputDialog::getText(windowOf(parent), title, label, QLineEdit::Normal, value, ok);
    }

    QString item(QWidget* parent, const QString& title, const QString& label,
        const QStringList& items, int current, bool editable, bool* ok) override
    {
        return QInputDialog::getItem(windowOf(parent), title, label, items, current, editable, ok);
    }

    int integer(QWidget* parent, const QString& title, const QString& label, int value, int minimum,
        int maximum, bool* ok) override
    {
        return QInputDialog::getInt(windowOf(parent), title, label, value, minimum, maximum, 1, ok);
    }

    double number(QWidget* parent, const QString& title, const QString& label, double value,
        double minimum, double maximum, int decimals, bool* ok) override
    {
        return QInputDialog::getDouble(
            windowOf(parent), title, label, value, minimum, maximum, decimals, ok);
    }

    bool pageSetup(QWidget* parent, QPrinter* printer) override
    {
        QPageSetupDialog dialog(printer, windowOf(parent));
        return dialog.exec() == QDialog::Accepted;
    }

    bool print(QWidget* parent, const QString& title, QPrinter* printer) override
    {
        QPrintDialog dialog(printer, windowOf(parent));
        dialog.setWindowTitle(title);
        return dialog.exec() == QDialog::Accepted;
    }

    void printPreview(QWidget* parent, QPrinter* printer, const QSize& size,
        const std::function<void(QPrinter*)>& paint) override
    {
        QPrintPreviewDialog dialog(printer, windowOf(parent));
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, paint);
        dialog.resize(size);
        dialog.exec();
    }

    int runDialog(QDialog* dialog) override { return dialog->exec(); }

private:
    QPointer<QMessageBox> m_notice;
};

IPromptService* installedService = nullptr;

IPromptService& inForce()
{
    static WidgetPromptService widgetService;
    return installedService ? *installedService : widgetService;
}

// A message box that offers nothing to choose.
bool offersNoChoice(QMessageBox::StandardButtons buttons)
{
    const auto value = uint(buttons);
    return (value & (value - 1)) == 0;
}

// The answer of a message box that changes nothing, the one Escape gives: Cancel, else the one
// button that rejects (Abort, Close), else the one that declines (No, No to All), else No.
// NoButton when the box has none of them.
QMessageBox::StandardButton escapeAnswer(QMessageBox::StandardButtons buttons)
{
    if (buttons & QMessageBox::Cancel)
        return QMessageBox::Cancel;
    const auto single = [buttons](std::initializer_list<QMessageBox::StandardButton> kind) {
        QMessageBox::StandardButton found = QMessageBox::NoButton;
        for (const QMessageBox::StandardButton button : kind) {
            if (!(buttons & button))
                continue;
            if (found != QMessageBox::NoButton)
                return QMessageBox::NoButton;
            found = button;
        }
        return found;
    };
    if (const auto rejecting = single({QMessageBox::Abort, QMessageBox::Close}))
        return rejecting;
    if (const auto declining = single({QMessageBox::No, QMessageBox::NoToAll}))
        return declining;
    return (buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::NoButton;
}

QString buttonName(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return QCoreApplication::translate("basicGui::prompts", "Cancel");
    case QMessageBox::Abort:
        return QCoreApplication::translate("basicGui::prompts", "Abort");
    case QMessageBox::Close:
        return QCoreApplication::translate("basicGui::prompts", "Close");
    case QMessageBox::No:
        return QCoreApplication::translate("basicGui::prompts", "No");
    case QMessageBox::NoToAll:
        return QCoreApplication::translate("basicGui::prompts", "No to All");
    default:
        return QCoreApplication::translate("basicGui::prompts", "none");
    }
}

QString titled(const QString& title, const QString& text)
{
    if (title.isEmpty() || text.isEmpty())
        return title + text;
    return title + QStringLiteral(": ") + text;
}

QString questionNotAsked(
    const QString& title, const QString& text, QMessageBox::StandardButton answer)
{
    return QCoreApplication::translate(
        "basicGui::prompts", "Not asked with nobody at the window: \"%1\", answered \"%2\".")
        .arg(titled(title, text), buttonName(answer));
}

// What a chooser asked for: its caption, the file or folder it proposed and its filter.
QString chooserNotOpened(const QString& caption, const QString& proposed, const QString& filter)
{
    QStringList asked;
    if (!proposed.isEmpty())
        asked << proposed;
    if (!filter.isEmpty())
        asked << filter;
    const QString details = asked.isEmpty()
        ? QString()
        : QStringLiteral(" (%1)").arg(asked.join(QStringLiteral("; ")));
    return QCoreApplication::translate(
        "basicGui::prompts", "No file chosen with nobody at the window: \"%1\"%2 was asked for.")
        .arg(caption, details);
}

QString dialogNotOpened(const QString& title)
{
    return QCoreApplication::translate(
        "basicGui::prompts", "Not asked with nobody at the window: \"%1\", answered as cancelled.")
        .arg(title);
}

// The time a prompt waits for the user, which is not the running script's time. Without a
// window manager nobody gives the input focus back when the prompt's window closes: the window
// that was active before takes it again, so that its keys keep working.
class UsersTurn
{
public:
    UsersTurn()
        : m_active(QApplication::activeWindow())
    {
    }
    ~UsersTurn()
    {
        if (m_active && m_active->isVisible() && QApplication::activeWindow() != m_active)
            m_active->activateWindow();
    }
    UsersTurn(const UsersTurn&) = delete;
    UsersTurn& operator=(const UsersTurn&) = delete;

private:
    basic::UserWait m_wait;
    QPointer<QWidget> m_active;
};

// Hands every prompt to the service in force, timed as the user's wait. In an unattended call
// nothing is handed on: a notice is shown without being run, every other prompt answers as
// cancelled at once and names itself in the call.
class WaitingPromptService : public IPromptService
{
public:
    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    QMessageBox::StandardButton message(QWidget* parent, Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton) override
    {
        if (basic::ScriptedCall::active() && offersNoChoice(buttons)) {
            notice(parent, icon, title, text);
            return QMessageBox::StandardButton(uint(buttons));
        }
        if (basic::ScriptedCall::unattended()) {
            const QMessageBox::StandardButton answer = escapeAnswer(buttons);
            basic::ScriptedCall::note(questionNotAsked(title, text, answer));
            return answer;
        }
        const UsersTurn turn;
        return inForce().message(parent, icon, title, text, buttons, defaultButton);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    void notice(QWidget* parent, Icon icon, const QString& title, const QString& text) override
    {
        basic::ScriptedCall::note(titled(title, text));
        inForce().notice(parent, icon, title, text);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    QString openFileName(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        if (noChooserUnattended(caption, dir, filter))
            return QString();
        const UsersTurn turn;
        return inForce().openFileName(parent, caption, dir, filter);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    QStringList openFileNames(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        if (noChooserUnattended(caption, dir, filter))
            return QStringList();
        const UsersTurn turn;
        return inForce().openFileNames(parent, caption, dir, filter);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter, QString* selectedFilter) override
    {
        if (noChooserUnattended(caption, dir, filter))
            return QString();
        const UsersTurn turn;
        return inForce().saveFileName(parent, caption, dir, filter, selectedFilter);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        if (noChooserUnattended(caption, dir, QString()))
            return QString();
        const UsersTurn turn;
        return inForce().existingDirectory(parent, caption, dir);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    QString text(QWidget* parent, const QString& title, const QString& label, const QString& value,
        bool* ok) override
    {
        if (cancelledUnattended(titled(title, label), ok))
            return QString();
        const UsersTurn turn;
        return inForce().text(parent, title, label, value, ok);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    QString item(QWidget* parent, const QString& title, const QString& label,
        const QStringList& items, int current, bool editable, bool* ok) override
    {
        if (cancelledUnattended(titled(title, label), ok))
            return QString();
        const UsersTurn turn;
        return inForce().item(parent, title, label, items, current, editable, ok);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    int integer(QWidget* parent, const QString& title, const QString& label, int value, int minimum,
        int maximum, bool* ok) override
    {
        if (cancelledUnattended(titled(title, label), ok))
            return value;
        const UsersTurn turn;
        return inForce().integer(parent, title, label, value, minimum, maximum, ok);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    double number(QWidget* parent, const QString& title, const QString& label, double value,
        double minimum, double maximum, int decimals, bool* ok) override
    {
        if (cancelledUnattended(titled(title, label), ok))
            return value;
        const UsersTurn turn;
        return inForce().number(parent, title, label, value, minimum, maximum, decimals, ok);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    bool pageSetup(QWidget* parent, QPrinter* printer) override
    {
        if (cancelledUnattended(QCoreApplication::translate("basicGui::prompts", "Page Setup")))
            return false;
        const UsersTurn turn;
        return inForce().pageSetup(parent, printer);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    bool print(QWidget* parent, const QString& title, QPrinter* printer) override
    {
        if (cancelledUnattended(title))
            return false;
        const UsersTurn turn;
        return inForce().print(parent, title, printer);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    void printPreview(QWidget* parent, QPrinter* printer, const QSize& size,
        const std::function<void(QPrinter*)>& paint) override
    {
        if (cancelledUnattended(QCoreApplication::translate("basicGui::prompts", "Print Preview")))
            return;
        const UsersTurn turn;
        inForce().printPreview(parent, printer, size, paint);
    }

    // Hands the prompt to the installed or the widget service, never to itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    int runDialog(QDialog* dialog) override
    {
        if (cancelledUnattended(dialog->windowTitle())) {
            // A dialog already on screen is the user's, who answers it: the call is answered
            // as cancelled and leaves it standing.
            if (dialog->isVisible())
                return QDialog::Rejected;
            dialog->reject();
            return dialog->result();
        }
        const UsersTurn turn;
        return inForce().runDialog(dialog);
    }

private:
    // In an unattended call: keeps the dialog's name in the call, clears ok and answers true.
    static bool cancelledUnattended(const QString& title, bool* ok = nullptr)
    {
        if (!basic::ScriptedCall::unattended())
            return false;
        if (ok)
            *ok = false;
        basic::ScriptedCall::note(dialogNotOpened(title));
        return true;
    }

    // In an unattended call: keeps what the chooser asked for in the call and answers true.
    static bool noChooserUnattended(
        const QString& caption, const QString& proposed, const QString& filter)
    {
        if (!basic::ScriptedCall::unattended())
            return false;
        basic::ScriptedCall::note(chooserNotOpened(caption, proposed, filter));
        return true;
    }
};

} // namespace

IPromptService& prompts()
{
    static WaitingPromptService waitingService;
    return waitingService;
}

IPromptService* setPromptService(IPromptService* service)
{
    IPromptService* previous = installedService;
    installedService = service;
    return previous;
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text)
{
    return prompts().message(parent, IPromptService::Icon::Information, title, text,
        QMessageBox::Ok, QMessageBox::NoButton);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return prompts().message(
        parent, IPromptService::Icon::Warning, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text)
{
    return prompts().message(parent, IPromptService::Icon::Critical, title, text, QMessageBox::Ok,
        QMessageBox::NoButton);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return prompts().message(
        parent, IPromptService::Icon::Question, title, text, buttons, defaultButton);
}

} // namespace basicGui
