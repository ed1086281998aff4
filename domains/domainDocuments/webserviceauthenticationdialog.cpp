/*
 * Lays out a login window from a title bar, a form and a button row. Each text change runs a slot
 * that recolours the field's underline through markField and then switches the login button where
 * needed. A login click copies the user name and password into members and accepts the dialog,
 * while cancelling rejects it without copying, so callers read the values after an accepted
 * result. An address passed to setUrl goes through the same slot as typed text.
 */
#include "webserviceauthenticationdialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace domainDocumentsGui {

namespace {

// Set on a field itself, these sheets take precedence over the one of the surrounding frame, so
// from its first text change on a field shows its own state.
const char* const EmptyStyle = "border: none; border-bottom: 1px solid #f00;";
const char* const FilledStyle = "border: none; border-bottom: 1px solid #a1c057;";

QFrame* frame(QWidget* parent, const char* name, const char* style)
{
    auto* result = new QFrame(parent);
    result->setObjectName(QLatin1String(name));
    result->setStyleSheet(QLatin1String(style));
    result->setFrameShadow(QFrame::Raised);
    return result;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QSize& minimum)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(minimum);
    edit->setMaxLength(256);
    return edit;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* result = new QLabel(text, parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

// Marks the field and answers whether it is filled.
bool markField(QLineEdit* edit)
{
    const bool filled = !edit->text().isEmpty();
    edit->setStyleSheet(QLatin1String(filled ? FilledStyle : EmptyStyle));
    return filled;
}

} // namespace

// All widgets get a parent at creation, so Qt deletes them with the dialog. The connections come
// last, when each widget that a slot touches exists.
WebserviceAuthenticationDialog::WebserviceAuthenticationDialog(
    QWidget* parent, const QString& heading, const QString&)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WebserviceAuthenticationDialog"));
    resize(518, 307);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(tr("WebserviceAuthenticationDialog"));

    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    QFrame* title = frame(this, "frameTitel",
        "QFrame { background: #f3f3f3; border: none; border-bottom: 1px solid #cccccc; } "
        "QLabel { background: none; border: none; }");
    title->setFrameShape(QFrame::StyledPanel);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    title->setFixedHeight(48);
    auto* titleLayout = new QGridLayout(title);
    titleLayout->setObjectName(QStringLiteral("gridLayout"));
    titleLayout->setSpacing(6);
    titleLayout->setContentsMargins(11, 11, 11, 11);
    QLabel* picture = label(title, "label_2", QString());
    picture->setMaximumSize(32, 32);
    picture->setPixmap(QPixmap(QStringLiteral(":/network/Resources/network/log_in_32x32.png")));
    QLabel* header = label(title, "labelHeader",
        tr("<b>%1</b>").arg(heading.trimmed().isEmpty() ? QStringLiteral("Login") : heading));
    QFont bold = header->font();
    bold.setWeight(75);
    header->setFont(bold);
    titleLayout->addWidget(picture, 1, 0);
    titleLayout->addWidget(header, 1, 1);

    // The red underline in this sheet covers fields nobody has typed in: markField runs only on a
    // text change, so an untouched empty field would otherwise carry no mark.
    QFrame* credentials = frame(this, "frameCredentials",
        "QFrame { background: #fff; } QLineEdit { border: none; border-bottom: 1px solid #f00; }");
    credentials->setFrameShape(QFrame::NoFrame);
    auto* form = new QGridLayout(credentials);
    form->setObjectName(QStringLiteral("gridLayout_5"));
    form->setSpacing(6);
    form->setContentsMargins(11, 11, 11, 11);
    m_labelUrl = label(credentials, "labelUrl", tr("URL"));
    m_lineEditUrl = lineEdit(credentials, "lineEditUrl", QSize(500, 36));
    m_lineEditUserName = lineEdit(credentials, "lineEditUserName", QSize(400, 36));
    m_lineEditPassword = lineEdit(credentials, "lineEditPassword", QSize(0, 36));
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    m_checkBoxShowPassword = new QCheckBox(tr("Show Password"), credentials);
    m_checkBoxShowPassword->setObjectName(QStringLiteral("checkBoxShowPassword"));
    form->addWidget(m_labelUrl, 0, 0);
    form->addWidget(m_lineEditUrl, 1, 0);
    form->addWidget(label(credentials, "label_6", tr("User Name")), 2, 0);
    form->addWidget(m_lineEditUserName, 3, 0);
    form->addWidget(label(credentials, "label_7", tr("Password")), 4, 0);
    form->addWidget(m_lineEditPassword, 5, 0);
    form->addWidget(m_checkBoxShowPassword, 6, 0);

    QFrame* footer
        = frame(this, "frameFooter", "QFrame { background: #f3f3f3; border: 0px solid #989898; }");
    footer->setFrameShape(QFrame::NoFrame);
    auto* buttons = new QHBoxLayout(footer);
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(11, 11, 11, 11);
    m_pushButtonLogin = new QPushButton(tr("Login"), footer);
    m_pushButtonLogin->setObjectName(QStringLiteral("pushButtonLogin"));
    // Must start disabled, because the fields start empty and the slots that switch the button do
    // not run until a text changes.
    m_pushButtonLogin->setEnabled(false);
    auto* cancel = new QPushButton(tr("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    buttons->addWidget(m_pushButtonLogin);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(cancel);

    outer->addWidget(title, 0, 0);
    outer->addWidget(credentials, 1, 0);
    outer->addWidget(footer, 2, 0);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lineEditUserName, &QLineEdit::textChanged, this,
        &WebserviceAuthenticationDialog::onUserNameTextChanged);
    connect(m_lineEditPassword, &QLineEdit::textChanged, this,
        &WebserviceAuthenticationDialog::onPasswordTextChanged);
    connect(m_checkBoxShowPassword, &QCheckBox::clicked, this,
        &WebserviceAuthenticationDialog::onShowPasswordClicked);
    connect(m_pushButtonLogin, &QPushButton::clicked, this,
        &WebserviceAuthenticationDialog::onLoginClicked);
    connect(m_lineEditUrl, &QLineEdit::textChanged, this,
        &WebserviceAuthenticationDialog::onWebserviceUrlTextChanged);
}

void WebserviceAuthenticationDialog::setUrl(const QString& address)
{
    m_url = address;
    // Emits textChanged if the text differs, so the address is marked as filled without the user
    // touching it; an empty address on a fresh dialog changes nothing and leaves the red line.
    m_lineEditUrl->setText(address);
}

// The field keeps its text while hidden and onPasswordTextChanged still tests it, so the address
// has to be set with setUrl even when the row is not shown. The dialog then shrinks to the
// remaining rows.
void WebserviceAuthenticationDialog::hideUrl()
{
    m_labelUrl->hide();
    m_lineEditUrl->hide();
    adjustSize();
}

void WebserviceAuthenticationDialog::onShowPasswordClicked(bool on)
{
    m_lineEditPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
}

void WebserviceAuthenticationDialog::onLoginClicked()
{
    // Surrounding spaces go from the name, so " bob " becomes "bob", but the password is taken
    // exactly as typed because spaces may belong to it. Both are stored before accept, since code
    // that reacts to the accepted signal may read them at once.
    m_userName = m_lineEditUserName->text().trimmed();
    m_password = m_lineEditPassword->text();
    accept();
}

// A name alone leaves the button untouched, which is then already disabled: no slot enables it
// while the password is empty, and clearing the password disables it.
void WebserviceAuthenticationDialog::onUserNameTextChanged()
{
    if (!markField(m_lineEditUserName))
        m_pushButtonLogin->setEnabled(false);
    else if (!m_lineEditPassword->text().isEmpty())
        m_pushButtonLogin->setEnabled(true);
}

void WebserviceAuthenticationDialog::onPasswordTextChanged()
{
    if (!markField(m_lineEditPassword))
        m_pushButtonLogin->setEnabled(false);
    else if (!m_lineEditUserName->text().isEmpty() && !m_lineEditUrl->text().isEmpty())
        m_pushButtonLogin->setEnabled(true);
}

// Also runs for setUrl. When that comes before the credentials are typed, it only marks the
// address, and the button waits for the other two slots.
void WebserviceAuthenticationDialog::onWebserviceUrlTextChanged()
{
    if (!markField(m_lineEditUrl))
        m_pushButtonLogin->setEnabled(false);
    else if (!m_lineEditUserName->text().isEmpty() && !m_lineEditPassword->text().isEmpty())
        m_pushButtonLogin->setEnabled(true);
}

} // namespace domainDocumentsGui
