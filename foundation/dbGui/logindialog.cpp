/*
 * Collects a user name and password, puts them into its copy of the connection record and tries to
 * open the database with that record. The result code of openDB decides whether the dialog closes
 * or shows the error and waits for another try. The two text handlers keep the Connect button in
 * step with the edits.
 */
#include "logindialog.h"

#include "ui_logindialog.h"

#include <db/database.h>

namespace dbGui {

LoginDialog::LoginDialog(
    db::IDatabase* database, db::ConnectionData connection, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::LoginDialog>())
    , m_connection(connection)
    , m_database(database)
{
    m_ui->setupUi(this);
    connect(m_ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->pushButtonConnect, &QPushButton::clicked, this, &LoginDialog::onConnectClicked);
    connect(
        m_ui->lineEditUserName, &QLineEdit::textChanged, this, &LoginDialog::onUserNameTextChanged);
    connect(
        m_ui->lineEditPassword, &QLineEdit::textChanged, this, &LoginDialog::onPasswordTextChanged);
    m_ui->frameMessages->hide();

    // The signals are connected before the edits are filled, so stored texts pass through the
    // handlers that set the Connect button.
    m_ui->lineEditUserName->setText(m_connection.DbUserName);
    m_ui->lineEditPassword->setText(m_connection.DbPassword);
    // The header is rich text, so the names are escaped; a "<" in a database name would otherwise
    // be read as markup.
    m_ui->labelHeader->setText(QStringLiteral("<html>")
        + tr("Connect to Database<br><b>[%1]</b><br>on<br><b>[%2]</b>")
              .arg(m_connection.DbName.toHtmlEscaped(), m_connection.ServerName.toHtmlEscaped())
        + QStringLiteral("</html>"));
    if (m_connection.DbUserName.isEmpty())
        m_ui->lineEditUserName->setFocus();
    else
        m_ui->lineEditPassword->setFocus();
    // adjustSize may change both dimensions; the old width is restored so that only the height
    // follows the content.
    const int currentWidth = width();
    adjustSize();
    resize(currentWidth, height());
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::setCredentialsShown(bool shown)
{
    m_ui->frameCredentials->setVisible(shown);
    m_ui->frameFooter->setVisible(shown);
    m_ui->frameTitel->setVisible(shown);
}

void LoginDialog::onConnectClicked()
{
    m_connection.DbUserName = m_ui->lineEditUserName->text();
    m_connection.DbPassword = m_ui->lineEditPassword->text();
    setCredentialsShown(false);
    m_ui->frameMessages->hide();
    adjustSize();

    basic::ErrorCode result;
    m_database->openDB(result, m_connection, false);
    // Code -2 closes the dialog as rejected. Codes 1 or -3, for example, accept it and leave the
    // rest to the caller; -1 and 0 fall through to the error display.
    if (result.code == -2) {
        reject();
        return;
    }
    if (result.code < -2 || result.code > 0) {
        accept();
        return;
    }
    setCredentialsShown(true);
    adjustSize();
    QString text = tr("Could not login");
    if (!result.text.isEmpty())
        text += QStringLiteral(":\n") + result.text;
    // Set as plain text, so that markup characters in a server's message are shown literally.
    m_ui->textBrowser->setPlainText(text);
    m_ui->frameMessages->show();
}

void LoginDialog::onUserNameTextChanged()
{
    if (m_ui->lineEditUserName->text().isEmpty())
        m_ui->pushButtonConnect->setEnabled(false);
    else if (!m_ui->lineEditPassword->text().isEmpty())
        m_ui->pushButtonConnect->setEnabled(true);
}

void LoginDialog::onPasswordTextChanged()
{
    if (m_ui->lineEditPassword->text().isEmpty())
        m_ui->pushButtonConnect->setEnabled(false);
    else if (!m_ui->lineEditUserName->text().isEmpty())
        m_ui->pushButtonConnect->setEnabled(true);
}

} // namespace dbGui
