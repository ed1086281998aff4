#include "scriptedprompts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QTest>
#include <QTextEdit>

namespace testSupport {
namespace {

void setOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

} // namespace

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

QVariant ScriptedPrompts::take(const QString& title, const QString& text)
{
    m_titles.append(title);
    m_texts.append(text);
    if (m_thinkingTime > 0)
        QTest::qWait(m_thinkingTime);
    if (m_answers.isEmpty()) {
        ++m_unexpected;
        return QVariant();
    }
    return m_answers.dequeue();
}

QMessageBox::StandardButton ScriptedPrompts::message(QWidget*, Icon, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton)
{
    const QVariant answer = take(title, text);
    if (answer.isValid())
        return QMessageBox::StandardButton(answer.toInt());
    if (buttons.testFlag(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    if (buttons.testFlag(QMessageBox::No))
        return QMessageBox::No;
    return QMessageBox::NoButton;
}

void ScriptedPrompts::notice(QWidget*, Icon, const QString& title, const QString& text)
{
    m_titles.append(title);
    m_texts.append(text);
    m_notices.append(title + QStringLiteral(": ") + text);
}

QString ScriptedPrompts::openFileName(
    QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    m_openFolders.append(dir);
    m_openFilters.append(filter);
    return take(caption, QString()).toString();
}

QStringList ScriptedPrompts::openFileNames(
    QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    m_openFolders.append(dir);
    m_openFilters.append(filter);
    return take(caption, QString()).toStringList();
}

QString ScriptedPrompts::saveFileName(
    QWidget*, const QString& caption, const QString& dir, const QString&, QString*)
{
    m_proposedSaveNames.append(dir);
    return take(caption, QString()).toString();
}

QString ScriptedPrompts::existingDirectory(QWidget*, const QString& caption, const QString&)
{
    return take(caption, QString()).toString();
}

QString ScriptedPrompts::text(
    QWidget*, const QString& title, const QString& label, const QString&, bool* ok)
{
    const QVariant answer = take(title, label);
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
    const QVariant answer = take(dialog->windowTitle(), box ? box->text() : QString());
    if (answer.type() != QVariant::Map) {
        if (answer.toBool())
            dialog->accept();
        else
            dialog->reject();
        return dialog->result();
    }
    const QVariantMap fields = answer.toMap();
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
    return dialog->result();
}

ScopedPrompts::ScopedPrompts()
    : m_previous(basicGui::setPromptService(this))
{
}

ScopedPrompts::~ScopedPrompts()
{
    basicGui::setPromptService(m_previous);
}

} // namespace testSupport
