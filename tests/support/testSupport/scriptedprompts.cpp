/*
 * A prompt that needs an answer goes through take, which records it and hands out the next queued
 * answer. With shown dialogs on, message, openFileName, saveFileName and runDialog still take the
 * answer first, then run a real modal dialog through runShown, whose timer applies the answer from
 * inside the dialog's event loop. Answers are matched to prompts by order alone, so a test has to
 * queue them in the order in which the program asks.
 */
#include "scriptedprompts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace testSupport {
namespace {

void setOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

} // namespace

// Drops answers and records alike, but leaves the thinking time and the shown mode as they were
// set.
void ScriptedPrompts::clear()
{
    m_answers.clear();
    m_titles.clear();
    m_texts.clear();
    m_proposedSaveNames.clear();
    m_openFolders.clear();
    m_openFilters.clear();
    m_notices.clear();
    m_unexpected = 0;
}

QVariant ScriptedPrompts::take(const QString& title, const QString& text, bool shown)
{
    m_titles.append(title);
    m_texts.append(text);
    // The wait runs events, so another prompt can come up in it. The queue is read only
    // afterwards, so such a prompt takes the first answer, ahead of this one.
    if (m_thinkingTime > 0 && !shown)
        QTest::qWait(m_thinkingTime);
    if (m_answers.isEmpty()) {
        ++m_unexpected;
        return QVariant();
    }
    return m_answers.dequeue();
}

int ScriptedPrompts::runShown(QDialog* dialog, const std::function<void()>& answer)
{
    // Started before exec, which blocks until the dialog closes, so that the timer fires within
    // its event loop. With the dialog as context, the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(m_thinkingTime, dialog, [dialog, answer] {
        if (dialog->isVisible())
            answer();
    });
    return dialog->exec();
}

QMessageBox::StandardButton ScriptedPrompts::message(QWidget* parent, Icon icon,
    const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    const QVariant answer = take(title, text, m_shownDialogs);
    // Without a queued answer the box counts as dismissed: Yes, No and Cancel give Cancel, Yes and
    // No give No, and a lone Ok gives NoButton.
    QMessageBox::StandardButton chosen = QMessageBox::NoButton;
    if (answer.isValid())
        chosen = QMessageBox::StandardButton(answer.toInt());
    else if (buttons.testFlag(QMessageBox::Cancel))
        chosen = QMessageBox::Cancel;
    else if (buttons.testFlag(QMessageBox::No))
        chosen = QMessageBox::No;
    if (!m_shownDialogs)
        return chosen;
    // Indexed by the value of Icon, so the entries have to keep the order of that enumeration.
    static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Question,
        QMessageBox::Warning, QMessageBox::Critical};
    QMessageBox box(icons[int(icon)], title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = runShown(&box, [this, &box, chosen] {
        if (QAbstractButton* button = box.button(chosen)) {
            button->click();
            return;
        }
        ++m_unexpected;
        box.done(QMessageBox::NoButton);
    });
    return buttons.testFlag(QMessageBox::StandardButton(result))
        ? QMessageBox::StandardButton(result)
        : QMessageBox::NoButton;
}

void ScriptedPrompts::notice(QWidget*, Icon, const QString& title, const QString& text)
{
    m_titles.append(title);
    m_texts.append(text);
    m_notices.append(title + QStringLiteral(": ") + text);
}

QString ScriptedPrompts::chooseShown(QFileDialog& dialog, const QString& chosen)
{
    // Qt's own widget dialog is needed, since the name field is looked up among its child widgets
    // below. The overwrite question is off because it would open a further modal box that no
    // queued answer reaches.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const int result = runShown(&dialog, [&dialog, chosen] {
        if (!chosen.isEmpty()) {
            // The user types the file's whole name into the chooser's name field.
            const QString typed = QFileInfo(chosen).absoluteFilePath();
            if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(typed);
            else
                dialog.selectFile(typed);
            // As its button does: the chooser checks the name it then holds.
            QMetaObject::invokeMethod(&dialog, "accept");
        }
        if (dialog.isVisible())
            dialog.reject();
    });
    return result == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString ScriptedPrompts::openFileName(
    QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    m_openFolders.append(dir);
    m_openFilters.append(filter);
    const QString chosen = take(caption, QString(), m_shownDialogs).toString();
    if (!m_shownDialogs)
        return chosen;
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chooseShown(dialog, chosen);
}

QStringList ScriptedPrompts::openFileNames(
    QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    m_openFolders.append(dir);
    m_openFilters.append(filter);
    return take(caption, QString()).toStringList();
}

QString ScriptedPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
    const QString& filter, QString* selectedFilter)
{
    m_proposedSaveNames.append(dir);
    const QString chosen = take(caption, QString(), m_shownDialogs).toString();
    if (!m_shownDialogs)
        return chosen;
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    const QString file = chooseShown(dialog, chosen);
    // The filter is written back only after a file was taken in the shown dialog; a cancelled one
    // leaves the caller's value alone.
    if (selectedFilter && !file.isEmpty())
        *selectedFilter = dialog.selectedNameFilter();
    return file;
}

QString ScriptedPrompts::existingDirectory(QWidget*, const QString& caption, const QString&)
{
    return take(caption, QString()).toString();
}

QString ScriptedPrompts::text(
    QWidget*, const QString& title, const QString& label, const QString&, bool* ok)
{
    const QVariant answer = take(title, label);
    // An answer that is queued but empty still counts as confirmed: it gives ok true with empty
    // text, while an empty queue gives ok false.
    setOk(ok, answer.isValid());
    return answer.toString();
}

QString ScriptedPrompts::item(
    QWidget*, const QString& title, const QString& label, const QStringList&, int, bool, bool* ok)
{
    const QVariant answer = take(title, label);
    setOk(ok, answer.isValid());
    return answer.toString();
}

int ScriptedPrompts::integer(
    QWidget*, const QString& title, const QString& label, int value, int, int, bool* ok)
{
    const QVariant answer = take(title, label);
    setOk(ok, answer.isValid());
    // With nothing queued, the proposed value comes back along with ok false. A queued number is
    // passed on without regard to the limits.
    return answer.isValid() ? answer.toInt() : value;
}

double ScriptedPrompts::number(QWidget*, const QString& title, const QString& label, double value,
    double, double, int, bool* ok)
{
    const QVariant answer = take(title, label);
    setOk(ok, answer.isValid());
    return answer.isValid() ? answer.toDouble() : value;
}

bool ScriptedPrompts::acceptPrinterDialog(const QString& title, QPrinter* printer)
{
    const QVariant answer = take(title, QString());
    // A page layout is tested for first because it has no conversion to bool and would read as a
    // refusal below, as a missing answer does.
    if (answer.userType() == qMetaTypeId<QPageLayout>()) {
        printer->setPageLayout(answer.value<QPageLayout>());
        return true;
    }
    return answer.toBool();
}

bool ScriptedPrompts::pageSetup(QWidget*, QPrinter* printer)
{
    return acceptPrinterDialog(QStringLiteral("Page Setup"), printer);
}

bool ScriptedPrompts::print(QWidget*, const QString& title, QPrinter* printer)
{
    return acceptPrinterDialog(title, printer);
}

void ScriptedPrompts::printPreview(
    QWidget*, QPrinter* printer, const QSize&, const std::function<void(QPrinter*)>& paint)
{
    m_titles.append(QStringLiteral("Print Preview"));
    m_texts.append(QString());
    paint(printer);
}

int ScriptedPrompts::runDialog(QDialog* dialog)
{
    const auto* box = qobject_cast<const QMessageBox*>(dialog);
    const QVariant answer
        = take(dialog->windowTitle(), box ? box->text() : QString(), m_shownDialogs);
    if (m_shownDialogs)
        return runShown(dialog, [this, dialog, answer] { answerDialog(dialog, answer); });
    answerDialog(dialog, answer);
    return dialog->result();
}

void ScriptedPrompts::answerDialog(QDialog* dialog, const QVariant& answer)
{
    if (answer.type() != QVariant::Map) {
        if (answer.toBool())
            dialog->accept();
        else
            dialog->reject();
        return;
    }
    const QVariantMap fields = answer.toMap();
    // The map is walked in key order, not in the order of filling. The button to click is only
    // remembered in the loop: with "name" set to "Wall" and "okButton" to true, the text goes in
    // first and the click follows. Of two such buttons, the later key wins.
    QAbstractButton* clicked = nullptr;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        if (auto* edit = dialog->findChild<QLineEdit*>(field.key())) {
            edit->setText(field.value().toString());
            continue;
        }
        if (auto* edit = dialog->findChild<QTextEdit*>(field.key())) {
            edit->setPlainText(field.value().toString());
            continue;
        }
        auto* button = dialog->findChild<QAbstractButton*>(field.key());
        // A value of false for a push button asks for nothing that could be done, so it is counted
        // as unexpected, like an unknown name.
        if (button && button->isCheckable())
            button->setChecked(field.value().toBool());
        else if (button && field.value().toBool())
            clicked = button;
        else
            ++m_unexpected;
    }
    // The dialog's own button decides its answer, after every field was filled.
    if (clicked)
        clicked->click();
    else
        dialog->accept();
}

ScopedPrompts::ScopedPrompts()
    : m_previous(basicGui::setPromptService(this))
{
}

// Scopes can be nested if they end in reverse order, since each puts back the service it replaced.
ScopedPrompts::~ScopedPrompts()
{
    basicGui::setPromptService(m_previous);
}

} // namespace testSupport
