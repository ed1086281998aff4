#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class BasicLoginDialog;
}

namespace basicGui {

// Asks for a user name and a password before the program connects to an outside server. It
// only collects the two values: it checks nothing, and it neither logs nor stores the
// password; the caller reads it through password() after the dialog was accepted, which
// only Login does.
class BasicLoginDialog : public QDialog
{
    Q_OBJECT

public:
    // The heading shows the title in bold as rich text ("Login" when it is blank); a blank
    // info hides the message area, otherwise it shows info as plain or rich text.
    explicit BasicLoginDialog(QWidget* parent = nullptr, const QString& title = QString(),
        const QString& info = QString());
    ~BasicLoginDialog() override;

    // The user name without surrounding blanks and the password as typed, taken when Login
    // was clicked; empty before.
    QString userName() const { return m_userName; }
    QString password() const { return m_password; }

    // A caller that accepts an empty password clears this before running the dialog.
    bool isPasswordRequired() const { return m_passwordRequired; }
    void setPasswordRequired(bool required) { m_passwordRequired = required; }

private slots:
    void onShowPasswordClicked(bool show);
    void onLoginClicked();
    void onUserNameTextChanged();
    void onPasswordTextChanged();

private:
    std::unique_ptr<Ui::BasicLoginDialog> m_ui;
    QString m_userName;
    QString m_password;
    bool m_passwordRequired = true;
};

} // namespace basicGui
