#include "authentication.h"

#include <basicGui/promptservice.h>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace modelGui {

namespace {

QString formText(const char* text)
{
    return QCoreApplication::translate("AuthenticationDialog", text);
}

QFrame* plainFrame(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    return frame;
}

QLabel* formLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumHeight(24);
    return label;
}

QLineEdit* formEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(22);
    return edit;
}

// The form of the log-in dialog; the realm and the messages are shown as plain text.
class AuthenticationDialog : public QDialog
{
public:
    AuthenticationDialog()
        : QDialog(nullptr)
    {
        setObjectName(QStringLiteral("AuthenticationDialog"));
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
        setModal(true);
        resize(519, 180);
        auto* grid = new QGridLayout(this);
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);

        QFrame* messageFrame = plainFrame(this, QStringLiteral("frameMessage"));
        auto* messageLayout = new QGridLayout(messageFrame);
        m_message = new QLabel(formText("Please enter user name and password."), messageFrame);
        m_message->setObjectName(QStringLiteral("labelMessage"));
        m_message->setTextFormat(Qt::PlainText);
        messageLayout->addWidget(m_message, 0, 0);
        grid->addWidget(messageFrame, 0, 0);

        QFrame* fields = plainFrame(this, QStringLiteral("frame"));
        fields->setStyleSheet(QStringLiteral("QFrame {\nborder:none;\nbackground:#fff\n}"));
        auto* fieldGrid = new QGridLayout(fields);
        fieldGrid->setObjectName(QStringLiteral("gridLayout2"));
        fieldGrid->setVerticalSpacing(8);
        fieldGrid->addWidget(
            formLabel(fields, QStringLiteral("labelSite"), formText("Site:")), 0, 0);
        m_site = formLabel(fields, QStringLiteral("siteDescription"), formText("..."));
        m_site->setTextFormat(Qt::PlainText);
        m_site->setWordWrap(true);
        fieldGrid->addWidget(m_site, 0, 1);
        fieldGrid->addWidget(
            formLabel(fields, QStringLiteral("labelUserName"), formText("User Name:")), 1, 0);
        m_user = formEdit(fields, QStringLiteral("userEdit"));
        fieldGrid->addWidget(m_user, 1, 1);
        fieldGrid->addWidget(
            formLabel(fields, QStringLiteral("labelPassword"), formText("Password:")), 2, 0);
        m_password = formEdit(fields, QStringLiteral("passwordEdit"));
        m_password->setEchoMode(QLineEdit::Password);
        fieldGrid->addWidget(m_password, 2, 1);
        grid->addWidget(fields, 1, 0);

        QFrame* buttonFrame = plainFrame(this, QStringLiteral("frameButtons"));
        auto* buttonLayout = new QGridLayout(buttonFrame);
        auto* buttons
            = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, buttonFrame);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        buttonLayout->addWidget(buttons, 0, 0);
        grid->addWidget(buttonFrame, 2, 0);

        setTabOrder(m_user, m_password);
        setTabOrder(m_password, buttons);
        setWindowTitle(formText("Authentication required"));
    }

    QLabel* m_message = nullptr;
    QLabel* m_site = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace

void askAuthentication(const QString& title, const QString& user, const QString& password,
    QAuthenticator* authenticator)
{
    if (!authenticator)
        return;
    AuthenticationDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setWindowIcon(QIcon(QStringLiteral(":/network/Resources/network/log_in_16x16.png")));
    dialog.m_site->setText(authenticator->realm());
    if (!user.isEmpty() || !password.isEmpty()) {
        dialog.m_user->setText(user);
        dialog.m_password->setText(password);
        dialog.m_message->setText(
            formText("Wrong authentication data, please enter user name and password."));
    }
    dialog.adjustSize();
    if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted)
        return;
    authenticator->setUser(dialog.m_user->text());
    authenticator->setPassword(dialog.m_password->text());
}

void askHttpAuthentication(QNetworkReply* reply, QAuthenticator* authenticator)
{
    const QUrl url = reply ? reply->url() : QUrl();
    askAuthentication(
        QObject::tr("HTTP Authentication Required"), url.userName(), url.password(), authenticator);
}

void askProxyAuthentication(const QNetworkProxy& proxy, QAuthenticator* authenticator)
{
    askAuthentication(QObject::tr("Proxy Authentication Required"), proxy.user(), proxy.password(),
        authenticator);
}

} // namespace modelGui
