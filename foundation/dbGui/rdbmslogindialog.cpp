/*
 * Runs one dialog in two modes, log-in and new password, and hands the entered values back to the
 * caller. The visibility of the repeated password edit is the mode switch: execLogin hides it,
 * execNewPassword shows it, and isPasswordValid reads it to decide whether both passwords must
 * match. The text handlers enable the button as the edits change, and onLoginClicked checks
 * everything once more before accepting.
 */
#include "rdbmslogindialog.h"

#include "loginstyles.h"
#include "ui_rdbmslogindialog.h"

#include <basic/email.h>

#include <basicGui/promptservice.h>

namespace dbGui {

RdbmsLoginDialog::RdbmsLoginDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::RdbmsLoginDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        m_ui->lineEditEmail, &QLineEdit::textChanged, this, &RdbmsLoginDialog::onEmailTextChanged);
    connect(m_ui->lineEditPassword, &QLineEdit::textChanged, this,
        &RdbmsLoginDialog::onPasswordTextChanged);
    connect(m_ui->lineEditPasswordRep, &QLineEdit::textChanged, this,
        &RdbmsLoginDialog::onPasswordTextChanged);
    connect(m_ui->checkBoxShowPassword, &QCheckBox::clicked, this,
        &RdbmsLoginDialog::onShowPasswordClicked);
    m_ui->frameMessages->hide();
    m_ui->lineEditPasswordRep->hide();
    adjustSize();
    if (m_ui->lineEditEmail->text().isEmpty())
        m_ui->lineEditEmail->setFocus();
    else
        m_ui->lineEditPassword->setFocus();
}

RdbmsLoginDialog::~RdbmsLoginDialog() = default;

// The repeated password edit is hidden before the texts are set, because setting them triggers the
// handlers, which would otherwise ask for a matching second password. The caller's strings change
// only on acceptance, so a cancelled run leaves them as they were.
int RdbmsLoginDialog::execLogin(
    QString& userName, QString& password, const QString& header, const QString& message)
{
    setWindowTitle(tr("Authentication"));
    m_ui->pushButtonLogin->setText(tr("Login"));
    m_ui->labelHeader->setText(header);
    m_ui->lineEditPasswordRep->hide();
    if (message.isEmpty())
        m_ui->frameMessages->hide();
    else
        showMessage(message);
    const int width = minimumWidth();
    adjustSize();
    resize(width, height());
    m_ui->lineEditEmail->setText(userName);
    m_ui->lineEditPassword->setText(password);
    // Each run connects Login once.
    connect(m_ui->pushButtonLogin, &QPushButton::clicked, this, &RdbmsLoginDialog::onLoginClicked,
        Qt::UniqueConnection);
    const int result = basicGui::prompts().runDialog(this);
    if (result == QDialog::Accepted) {
        userName = m_ui->lineEditEmail->text();
        password = m_ui->lineEditPassword->text();
    }
    return result;
}

// The dialog may have run before as a log-in, so the title, button text and edits are all set
// anew. The address is fixed for this run, since the new password belongs to the user passed in.
int RdbmsLoginDialog::execNewPassword(
    const QString& userName, QString& password, const QString& header, const QString& message)
{
    setWindowTitle(tr("New Password"));
    m_ui->pushButtonLogin->setText(tr("Set Password"));
    m_ui->labelHeader->setText(header);
    m_ui->lineEditPasswordRep->show();
    showMessage(message);
    m_ui->lineEditEmail->setText(userName);
    m_ui->lineEditEmail->setReadOnly(true);
    m_ui->lineEditPassword->clear();
    m_ui->lineEditPasswordRep->clear();
    m_ui->lineEditPassword->setFocus();
    connect(m_ui->pushButtonLogin, &QPushButton::clicked, this, &RdbmsLoginDialog::onLoginClicked,
        Qt::UniqueConnection);
    // Accepted only in this run, with the password typed alike twice.
    setResult(QDialog::Rejected);
    const int result = basicGui::prompts().runDialog(this);
    if (result == QDialog::Accepted)
        password = m_ui->lineEditPassword->text();
    // The next run is a log-in again.
    m_ui->lineEditEmail->setReadOnly(false);
    m_ui->lineEditPassword->clear();
    m_ui->lineEditPasswordRep->clear();
    return result;
}

bool RdbmsLoginDialog::isEmailValid() const
{
    return basic::isValidEmail(m_ui->lineEditEmail->text());
}

bool RdbmsLoginDialog::isPasswordValid() const
{
    const QString password = m_ui->lineEditPassword->text();
    if (password.isEmpty())
        return false;
    // isHidden tells whether the edit itself was hidden, even while the dialog is not yet on
    // screen. isVisible would also be false then, and the repetition would go unchecked.
    if (m_ui->lineEditPasswordRep->isHidden())
        return true;
    return m_ui->lineEditPasswordRep->text() == password;
}

void RdbmsLoginDialog::showMessage(const QString& message)
{
    m_ui->textBrowserMessages->setText(message);
    m_ui->frameMessages->show();
}

void RdbmsLoginDialog::onLoginClicked()
{
    const QString email = m_ui->lineEditEmail->text();
    // Checked again here although the handlers already control the button, so that acceptance does
    // not rest on the button's state.
    const bool emailValid = !email.isEmpty() && isEmailValid();
    if (emailValid && isPasswordValid()) {
        accept();
        return;
    }
    showMessage(tr("You must enter a valid e-mail and password!"));
    if (m_ui->lineEditPassword->text().isEmpty())
        m_ui->lineEditPassword->setFocus();
    // The address edit is handled last, so it gets the focus when both entries are wrong.
    if (!emailValid)
        m_ui->lineEditEmail->setFocus();
}

void RdbmsLoginDialog::onCreateAndLoginClicked()
{
    onLoginClicked();
}

// An invalid address disables the button at once, but a valid one enables it only together with a
// valid password. onPasswordTextChanged does the same from the other side, so the order of typing
// doesn't matter.
void RdbmsLoginDialog::onEmailTextChanged()
{
    if (!isEmailValid()) {
        m_ui->lineEditEmail->setStyleSheet(InvalidEditStyle);
        m_ui->pushButtonLogin->setEnabled(false);
        return;
    }
    m_ui->lineEditEmail->setStyleSheet(ValidEditStyle);
    if (isPasswordValid())
        m_ui->pushButtonLogin->setEnabled(true);
}

// Serves both password edits, which share one style because they are judged as a pair: with "abc"
// and "ab" both show as invalid until the texts are equal. In log-in mode any password that is not
// empty passes.
void RdbmsLoginDialog::onPasswordTextChanged()
{
    const bool valid = isPasswordValid();
    const QString& style = valid ? ValidEditStyle : InvalidEditStyle;
    m_ui->lineEditPassword->setStyleSheet(style);
    m_ui->lineEditPasswordRep->setStyleSheet(style);
    if (!valid)
        m_ui->pushButtonLogin->setEnabled(false);
    else if (isEmailValid())
        m_ui->pushButtonLogin->setEnabled(true);
}

void RdbmsLoginDialog::onShowPasswordClicked(bool show)
{
    const QLineEdit::EchoMode mode = show ? QLineEdit::Normal : QLineEdit::Password;
    m_ui->lineEditPassword->setEchoMode(mode);
    m_ui->lineEditPasswordRep->setEchoMode(mode);
}

} // namespace dbGui
