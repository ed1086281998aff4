/*
 * Builds the login form and keeps the Login button in step with the two text fields. Each text
 * slot recolours its own field and switches the button, looking at the other field before it
 * enables it. A click on Login copies both texts into the members and then accepts; Cancel rejects
 * and leaves the members as they were.
 */
#include "basiclogindialog.h"

#include "ui_basiclogindialog.h"

namespace basicGui {
namespace {

const QString invalidStyle = QStringLiteral("border: none; border-bottom: 1px solid #f00;");
const QString validStyle = QStringLiteral("border: none; border-bottom: 1px solid #a1c057;");

} // namespace

BasicLoginDialog::BasicLoginDialog(QWidget* parent, const QString& title, const QString& info)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::BasicLoginDialog>())
{
    m_ui->setupUi(this);
    // The default heading shares the form's translation of "Login".
    const QString heading = title.trimmed().isEmpty()
        ? QCoreApplication::translate("BasicLoginDialog", "Login")
        : title;
    m_ui->labelHeader->setText(QStringLiteral("<b>%1</b>").arg(heading));
    if (info.trimmed().isEmpty())
        m_ui->frameMessages->hide();
    else
        m_ui->textBrowserInfo->setText(info);

    connect(m_ui->checkBoxShowPassword, &QCheckBox::clicked, this,
        &BasicLoginDialog::onShowPasswordClicked);
    connect(m_ui->pushButtonLogin, &QPushButton::clicked, this, &BasicLoginDialog::onLoginClicked);
    connect(m_ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->lineEditUserName, &QLineEdit::textChanged, this,
        &BasicLoginDialog::onUserNameTextChanged);
    connect(m_ui->lineEditPassword, &QLineEdit::textChanged, this,
        &BasicLoginDialog::onPasswordTextChanged);
    // The size is fitted last, once the message area has been hidden or filled.
    adjustSize();
}

BasicLoginDialog::~BasicLoginDialog() = default;

void BasicLoginDialog::onShowPasswordClicked(bool show)
{
    m_ui->lineEditPassword->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}

void BasicLoginDialog::onLoginClicked()
{
    // The members are filled before accept(), so whoever reacts to the accepted dialog reads the
    // new values. The password is not trimmed, since blanks can belong to it.
    m_userName = m_ui->lineEditUserName->text().trimmed();
    m_password = m_ui->lineEditPassword->text();
    accept();
}

void BasicLoginDialog::onUserNameTextChanged()
{
    if (m_ui->lineEditUserName->text().isEmpty()) {
        m_ui->lineEditUserName->setStyleSheet(invalidStyle);
        m_ui->pushButtonLogin->setEnabled(false);
        return;
    }
    m_ui->lineEditUserName->setStyleSheet(validStyle);
    // With a name typed first and a required password still empty, the button is left as it is;
    // onPasswordTextChanged enables it later.
    if (!(m_ui->lineEditPassword->text().isEmpty() && m_passwordRequired))
        m_ui->pushButtonLogin->setEnabled(true);
}

void BasicLoginDialog::onPasswordTextChanged()
{
    // When no password is required, an emptied field counts as valid and gets the valid style.
    if (m_ui->lineEditPassword->text().isEmpty() && m_passwordRequired) {
        m_ui->lineEditPassword->setStyleSheet(invalidStyle);
        m_ui->pushButtonLogin->setEnabled(false);
        return;
    }
    m_ui->lineEditPassword->setStyleSheet(validStyle);
    if (!m_ui->lineEditUserName->text().isEmpty())
        m_ui->pushButtonLogin->setEnabled(true);
}

} // namespace basicGui
